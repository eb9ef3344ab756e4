// The UI position tween: moves one axis of a UI element's anchored position to a value over a
// time after a delay, along an ease. The start value is taken when the delay ends. Tweens run in
// scaled time after the frame's routines; several in flight on one element run in the order
// they were made (so where two overlap, the later one's value stands). A tween whose element is
// gone is dropped.
//
//   UITween::MoveY(panel, 250, 0.5f).SetDelay(0.5f).SetEase(UIEase::OutBack);
#pragma once

#include <cstdint>

namespace engine {

class RectTransform;

enum class UIEase { Linear, InBack, OutBack };

// The ease curve: maps the elapsed fraction v (0..1) to the fraction of the way.
float UIEaseValue(UIEase ease, float v);

class UITween {
 public:
  static UITween MoveX(RectTransform* element, float to, float time);
  static UITween MoveY(RectTransform* element, float to, float time);
  // Ends every UI tween of the element where it stands.
  static void Cancel(RectTransform* element);
  static int CountOn(const RectTransform* element);

  // Settings apply until the tween starts moving.
  UITween& SetDelay(float seconds);
  UITween& SetEase(UIEase ease);
  uint64_t id() const { return id_; }

 private:
  explicit UITween(uint64_t id) : id_(id) {}
  static UITween Make(RectTransform* element, int axis, float to, float time);
  uint64_t id_;
};

}  // namespace engine
