/*
 * Turns an elapsed fraction into an eased one, and matches ease and loop names to enum values.
 * EaseValue clamps its input, then picks one closed formula; the power, bounce and sine families
 * go through shared helpers, the rest are worked out in place. The name functions index the
 * reflected name tables by enum value, so table order must follow enum order. Nothing here keeps
 * state.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/math.h"

namespace engine {
namespace {

// Sets how far the back curves overshoot: InBack dips to about -0.1 near v = 0.42.
constexpr float kBack = 1.70158f;
constexpr float kTwoPi = 2.0f * kPi;

// Four parabolas of equal steepness, each shifted so that neighbours meet at 1. At v = 1/d the
// first gives n/d² = 1 and the second 0.25 + 0.75 = 1; changing n or d alone opens gaps.
float OutBounce(float v) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (v < 1 / d) return n * v * v;
  if (v < 2 / d) {
    v -= 1.5f / d;
    return n * v * v + 0.75f;
  }
  if (v < 2.5f / d) {
    v -= 2.25f / d;
    return n * v * v + 0.9375f;
  }
  v -= 2.625f / d;
  return n * v * v + 0.984375f;
}

// Power curves: in = v^n, out = 1 - (1 - v)^n, in-out joins both halves.
float InPow(float v, int n) { return std::pow(v, static_cast<float>(n)); }
float OutPow(float v, int n) { return 1 - std::pow(1 - v, static_cast<float>(n)); }
// The factor 2^(n-1) makes both halves meet at 0.5: for n = 3, v = 0.25 gives 4 * 0.015625 =
// 0.0625.
float InOutPow(float v, int n) {
  return v < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(v, static_cast<float>(n))
                  : 1 - std::pow(-2 * v + 2, static_cast<float>(n)) / 2;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

float EaseValue(Ease ease, float v) {
  // NaN fails both comparisons and passes through.
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  switch (ease) {
    case Ease::Linear:
      return v;
    case Ease::Spring: {
      float u = 1 - v;
      return (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(u, 2.2f) + v) *
             (1 + 1.2f * u);
    }
    case Ease::InQuad:
      return v * v;
    case Ease::OutQuad:
      return OutPow(v, 2);
    case Ease::InOutQuad:
      return InOutPow(v, 2);
    case Ease::InCubic:
      return v * v * v;
    case Ease::OutCubic:
      return OutPow(v, 3);
    case Ease::InOutCubic:
      return InOutPow(v, 3);
    case Ease::InQuart:
      return InPow(v, 4);
    case Ease::OutQuart:
      return OutPow(v, 4);
    case Ease::InOutQuart:
      return InOutPow(v, 4);
    case Ease::InQuint:
      return InPow(v, 5);
    case Ease::OutQuint:
      return OutPow(v, 5);
    case Ease::InOutQuint:
      return InOutPow(v, 5);
    case Ease::InSine:
      return 1 - std::cos(v * kPi / 2);
    case Ease::OutSine:
      return std::sin(v * kPi / 2);
    case Ease::InOutSine:
      // Shared with EaseValueInline, which must give the same bits.
      return EaseInOutSine(v);
    case Ease::InExpo:
      // exp2(-10) is about 0.001, so without this case the curve would not start at 0.
      return v == 0 ? 0 : std::exp2(10 * v - 10);
    case Ease::OutExpo:
      return v == 1 ? 1 : 1 - std::exp2(-10 * v);
    case Ease::InOutExpo:
      if (v == 0 || v == 1) return v;
      return v < 0.5f ? std::exp2(20 * v - 10) / 2 : (2 - std::exp2(-20 * v + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - v * v);
    case Ease::OutCirc:
      return std::sqrt(1 - (v - 1) * (v - 1));
    case Ease::InOutCirc:
      return v < 0.5f ? (1 - std::sqrt(1 - 4 * v * v)) / 2
                      : (std::sqrt(1 - (-2 * v + 2) * (-2 * v + 2)) + 1) / 2;
    case Ease::InBack:
      return v * v * ((kBack + 1) * v - kBack);
    case Ease::OutBack: {
      float u = v - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      // Each half is scaled by 1/2, so the larger s keeps the overshoot near 0.1.
      constexpr float s = kBack * 1.525f;
      float t = 2 * v;
      if (t < 1) return t * t * ((s + 1) * t - s) / 2;
      t -= 2;
      return (t * t * ((s + 1) * t + s) + 2) / 2;
    }
    case Ease::InElastic: {
      if (v == 0 || v == 1) return v;
      // The quarter-period shift puts the sine at -1 when v = 1, so the curve arrives at 1.
      constexpr float p = 0.3f, s = p / 4;
      return -std::exp2(10 * (v - 1)) * std::sin((v - 1 - s) * kTwoPi / p);
    }
    case Ease::OutElastic: {
      if (v == 0 || v == 1) return v;
      constexpr float p = 0.3f, s = p / 4;
      return std::exp2(-10 * v) * std::sin((v - s) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
      if (v == 0 || v == 1) return v;
      constexpr float p = 0.3f * 1.5f, s = p / 4;
      float t = 2 * v - 1;
      if (t < 0) return -0.5f * std::exp2(10 * t) * std::sin((t - s) * kTwoPi / p);
      return 0.5f * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - v);
    case Ease::OutBounce:
      return OutBounce(v);
    case Ease::InOutBounce:
      return v < 0.5f ? (1 - OutBounce(1 - 2 * v)) / 2 : (1 + OutBounce(2 * v - 1)) / 2;
  }
  // Reached only by a value outside the enum, which eases linearly.
  return v;
}

const char* EaseName(Ease ease) {
  const auto& names = EnumNames<Ease>::names();
  auto i = static_cast<size_t>(ease);
  return i < names.size() ? names[i].c_str() : "linear";
}

// Leaves *out untouched when no name matches.
bool ParseEase(std::string_view name, Ease* out) {
  const auto& names = EnumNames<Ease>::names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(names[i], name)) {
      *out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

bool ParseLoopType(std::string_view name, LoopType* out) {
  const auto& names = EnumNames<LoopType>::names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(names[i], name)) {
      *out = static_cast<LoopType>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
