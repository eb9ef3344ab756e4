// The step helpers every ping-pong piece shares (movers, spheres, rows, hammers, spinners): one
// tween request of a step, built from a kind, the axes it sets, a time and an ease, with the
// optional parts chained on, e.g. `MoveTo(X(7), 2, Ease::InOutSine).Local().After(0)`; the
// lookup of a step's target with an error line when it is missing; the request itself; and the
// repeating spin of a row.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/ease.h"

namespace obstacles {

using Target = engine::Ref<engine::GameObject>;
using Targets = std::vector<Target>;

enum class TweenKind { Move, Rotate, Scale };

// The axes a request sets; unset axes are left out of the request and keep their values.
struct Axes {
  std::optional<float> x, y, z;
};
inline Axes X(float v) { return {v, std::nullopt, std::nullopt}; }
inline Axes Y(float v) { return {std::nullopt, v, std::nullopt}; }
inline Axes Z(float v) { return {std::nullopt, std::nullopt, v}; }
inline Axes XYZ(float x, float y, float z) { return {x, y, z}; }

// One tween request of a step. An unset delay leaves "delay" out; `local` adds "islocal" true
// (world: no key); `oncomplete` names the step the tween calls on the requesting component's own
// object.
struct StepTween {
  TweenKind kind = TweenKind::Move;
  Axes to;
  float time = 1;
  engine::Ease ease = engine::Ease::Linear;
  std::optional<float> delay;
  bool local = false;
  const char* oncomplete = nullptr;

  StepTween Local() const;
  StepTween After(float seconds) const;
  StepTween Then(const char* step) const;
};

StepTween TweenTo(TweenKind kind, Axes to, float time, engine::Ease ease);
inline StepTween MoveTo(Axes to, float time, engine::Ease ease) {
  return TweenTo(TweenKind::Move, to, time, ease);
}
inline StepTween TurnTo(Axes to, float time, engine::Ease ease) {
  return TweenTo(TweenKind::Rotate, to, time, ease);
}
inline StepTween ScaleTo(Axes to, float time, engine::Ease ease) {
  return TweenTo(TweenKind::Scale, to, time, ease);
}

// The target of a step, or nullptr after an error line naming the piece, the step and the field
// (an empty reference, an empty element or an index past the end of the array).
engine::GameObject* Single(const engine::Component& self, const char* step, const char* field,
                           const Target& target);
engine::GameObject* Element(const engine::Component& self, const char* step, const char* field,
                            const Targets& array, size_t index);

// Requests `t` on `target` (a tween fault is logged and leaves the step going).
void Request(engine::Component& self, engine::GameObject& target, const StepTween& t);

// A step of one target: requests `t` on it, then calls the step `next` after `period` seconds
// (no call when `next` is null). Nothing when the target is missing (the piece stops).
void StepThen(engine::Component& self, engine::GameObject* target, const StepTween& t,
              const char* next, float period);

// Starts the repeating call of a spin method: first after `delay`, then every frame time as read
// now (the engine runs a repeating call at most once a frame).
void StartSpin(engine::Component& self, const char* method, float delay);

// Turns every element of `array` by `euler` about its own axes, in index order; stops at a
// missing element with an error line. Not scaled by elapsed time.
void Spin(const engine::Component& self, const char* method, const char* field,
          const Targets& array, engine::Vector3 euler);

}  // namespace obstacles
