/*
 * Keeps the named arguments of a tween request in a small flat list searched from the front. The
 * list constructor goes through Set, so repeated keys there follow the same rule as later calls,
 * and Find lowers its key just as Set does.
 */
#include "engine/tween/tween_args.h"

namespace engine {
namespace {
// Only ASCII A to Z change; other bytes pass through, whatever the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
}  // namespace

const char* TweenValue::TypeName() const {
  switch (type_) {
    case Type::Number:
      return "a number";
    case Type::Bool:
      return "true or false";
    case Type::Text:
      return "a text";
    case Type::Vector:
      return "a vector";
    case Type::Object:
      return "an object";
    case Type::Audio:
      return "an audio source";
    case Type::Ease:
      return "an ease";
    case Type::Loop:
      return "a loop type";
  }
  return "a value";
}

TweenArgs::TweenArgs(std::initializer_list<std::pair<std::string_view, TweenValue>> items) {
  items_.reserve(items.size());
  for (const auto& [key, value] : items) Set(key, value);
}

TweenArgs& TweenArgs::Set(std::string_view key, TweenValue value) {
  std::string k = Lower(key);
  for (auto& item : items_) {
    if (item.first == k) {
      // The item keeps its first place: "Time" 1 followed by "time" 2 leaves one item with the
      // value 2.
      item.second = std::move(value);
      return *this;
    }
  }
  items_.emplace_back(std::move(k), std::move(value));
  return *this;
}

// The pointer refers into items_, so it holds only until a Set adds a new key.
const TweenValue* TweenArgs::Find(std::string_view key) const {
  std::string k = Lower(key);
  for (const auto& item : items_)
    if (item.first == k) return &item.second;
  return nullptr;
}

}  // namespace engine
