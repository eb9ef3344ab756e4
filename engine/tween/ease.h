// Ease curves and loop types of the tween facility. An ease maps the elapsed fraction v of a
// tween's time (0..1) to the fraction f of the way from the start value to the target.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/math/math.h"

namespace engine {

enum class Ease : uint8_t {
  Linear,
  Spring,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// none: runs once; loop: restarts from the start; ping-pong: runs back and forth for ever.
enum class LoopType : uint8_t { None, Loop, PingPong };

// f for the elapsed fraction v; v outside 0..1 is clamped.
float EaseValue(Ease ease, float v);

// The sine in-out curve for v in 0..1.
inline float EaseInOutSine(float v) { return (1 - std::cos(v * kPi)) / 2; }

// EaseValue for v in 0..1, bit for bit, with the curves of the usual looping tweens (linear,
// sine in-out) worked out in place, for loops that ease many values a frame.
inline float EaseValueInline(Ease ease, float v) {
  if (ease == Ease::InOutSine) return EaseInOutSine(v);
  if (ease == Ease::Linear) return v;
  return EaseValue(ease, v);
}

// Names as written in requests and scene data ("linear", "spring", "easeOutExpo", ...),
// matched without regard to case. False when the name is unknown.
bool ParseEase(std::string_view name, Ease* out);
bool ParseLoopType(std::string_view name, LoopType* out);
const char* EaseName(Ease ease);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Ease, "linear", "spring", "easeInQuad", "easeOutQuad", "easeInOutQuad",
                  "easeInCubic", "easeOutCubic", "easeInOutCubic", "easeInQuart", "easeOutQuart",
                  "easeInOutQuart", "easeInQuint", "easeOutQuint", "easeInOutQuint", "easeInSine",
                  "easeOutSine", "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInOutExpo",
                  "easeInCirc", "easeOutCirc", "easeInOutCirc", "easeInBack", "easeOutBack",
                  "easeInOutBack", "easeInElastic", "easeOutElastic", "easeInOutElastic",
                  "easeInBounce", "easeOutBounce", "easeInOutBounce")
ENGINE_ENUM_NAMES(engine::LoopType, "none", "loop", "pingPong")
