/*
 * Passes events to one process-wide sink under a mutex; an atomic flag lets Emit skip the lock
 * while none is installed.
 */
#include "engine/core/trace.h"

#include <atomic>
#include <mutex>

namespace engine::Trace {

namespace {
std::mutex& M() {
  static std::mutex m;
  return m;
}
Sink& S() {
  static Sink s;
  return s;
}
std::atomic<bool> g_active{false};
std::atomic<bool> g_verbose{false};
}  // namespace

void SetVerbose(bool on) { g_verbose = on; }
bool Verbose() { return g_verbose && g_active; }

void SetSink(Sink sink) {
  std::lock_guard lock(M());
  g_active = static_cast<bool>(sink);
  S() = std::move(sink);
}

bool Active() { return g_active; }

void Emit(const std::string& ev, nlohmann::json fields) {
  if (!g_active) return;
  std::lock_guard lock(M());
  // The sink runs with the mutex held, so it must not call Emit or SetSink itself.
  if (S()) S()(ev, fields);
}

}  // namespace engine::Trace
