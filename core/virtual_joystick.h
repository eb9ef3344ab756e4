// The on-screen joystick: a background image with a knob image as its first child. Dragging
// inside the background sets `inputvector` (x sideways, z forwards, each -1..1) and moves the
// knob; `Horizontal` and `Vertical` read it (or the platform's axes when it is zero) and briefly
// raise the ball's angular drag when the forward direction flips.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

namespace engine {
class Image;
}

class Virtualjoystick : public engine::Behaviour,
                        public engine::IDragHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::Image> Bgimage;
  engine::Ref<engine::Image> Joystickimage;
  engine::Vector3 inputvector;
  int Sidecount = 0;  // not 0: the joystick sits mirrored (x runs the other way)

  float Horizontal();
  float Vertical();
  void Resetvalue();  // the ball's angular drag back to 0

  // The pointer at a screen point inside the background / released.
  void DragAt(engine::Vector2 screenPoint);
  void Release();

  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  void Reflect(engine::Reflector& r) override;
  void Start() override;

 private:
  void Remember(int& remembered, float resetDelay);
};
