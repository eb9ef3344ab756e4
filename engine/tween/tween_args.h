// The table of named arguments of a tween request. Keys are matched without regard to case
// ("easeType" is "easetype"); whole and fractional numbers are both read as single precision.
//
//   engine::Tween::MoveTo(pole, {{"y", -0.4}, {"time", 0.5}, {"delay", 1}, {"islocal", true},
//                                {"easetype", "spring"}});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace engine {

class GameObject;
class AudioSource;

// One argument value: a number, a flag, a text, a vector, an object, an audio source, an ease
// or a loop type.
class TweenValue {
 public:
  enum class Type : uint8_t { Number, Bool, Text, Vector, Object, Audio, Ease, Loop };

  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) TweenValue(I v)
      : type_(Type::Number), number_(static_cast<float>(v)) {}
  TweenValue(float v) : type_(Type::Number), number_(v) {}
  TweenValue(double v) : type_(Type::Number), number_(static_cast<float>(v)) {}
  TweenValue(bool v) : type_(Type::Bool), flag_(v) {}
  TweenValue(const char* v) : type_(Type::Text), text_(v ? v : "") {}
  TweenValue(std::string v) : type_(Type::Text), text_(std::move(v)) {}
  TweenValue(Vector3 v) : type_(Type::Vector), vector_(v) {}
  TweenValue(GameObject* v) : type_(Type::Object), object_(v) {}
  TweenValue(AudioSource* v) : type_(Type::Audio), audio_(v) {}
  TweenValue(std::nullptr_t) : type_(Type::Object) {}
  TweenValue(Ease v) : type_(Type::Ease), ease_(v) {}
  TweenValue(LoopType v) : type_(Type::Loop), loop_(v) {}

  Type type() const { return type_; }
  float number() const { return number_; }
  bool flag() const { return flag_; }
  const std::string& text() const { return text_; }
  Vector3 vector() const { return vector_; }
  GameObject* object() const { return object_; }
  AudioSource* audio() const { return audio_; }
  Ease ease() const { return ease_; }
  LoopType loop() const { return loop_; }
  // What kind of value this is, for log lines ("a number", "a text", ...).
  const char* TypeName() const;

 private:
  Type type_;
  float number_ = 0;
  bool flag_ = false;
  Ease ease_ = Ease::Linear;
  LoopType loop_ = LoopType::None;
  Vector3 vector_{};
  GameObject* object_ = nullptr;
  AudioSource* audio_ = nullptr;
  std::string text_;
};

class TweenArgs {
 public:
  using Item = std::pair<std::string, TweenValue>;

  TweenArgs() = default;
  TweenArgs(std::initializer_list<std::pair<std::string_view, TweenValue>> items);

  // Sets a key; a later value of the same key (in any case) replaces the earlier one.
  TweenArgs& Set(std::string_view key, TweenValue value);
  // The value of a key given in any case, or nullptr.
  const TweenValue* Find(std::string_view key) const;
  // Keys in lower case, in the order first given.
  const std::vector<Item>& items() const { return items_; }

 private:
  std::vector<Item> items_;
};

}  // namespace engine
