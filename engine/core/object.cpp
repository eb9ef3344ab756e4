/*
 * Gives objects their ids and life records, and builds the errors for empty references.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

namespace engine {

namespace {
std::atomic<uint64_t> g_next_id{1};
}

Object::Object() : life_(std::make_shared<Life>()), id_(g_next_id++) {}
// The record is shared, so its other holders can still read that the object is gone.
Object::~Object() { life_->alive = false; }

std::string PrettyTypeName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : type.name();
  // The demangler allocates with malloc, hence free; null is fine here.
  std::free(d);
  // Keeps what follows the last "::", so "engine::AudioClip" becomes "AudioClip".
  auto pos = out.rfind("::");
  return pos == std::string::npos ? out : out.substr(pos + 2);
}

void ThrowEmptyReference(const std::type_info& type, bool wasSet) {
  if (wasSet) {
    throw ScriptError("MissingReferenceException: the object of type '" + PrettyTypeName(type) +
                      "' has been destroyed but is still being accessed");
  }
  throw ScriptError("NullReferenceException: a reference of type '" + PrettyTypeName(type) +
                    "' is not set");
}

}  // namespace engine
