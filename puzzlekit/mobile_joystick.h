// The kit's touch stick. In touch-pad mode a finger that comes down inside the stick's screen
// zone is latched to it, and the stick's deflection follows the finger's travel from where it
// came down (full deflection at half the zone's width or height); every stick counts taps within
// a 0.3 s window. A finger belongs to one stick at a time: the stick that latches it makes the
// others release it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/rect.h"

namespace engine {
struct Touch;
}

// A screen area's corners (kept by the stick; nothing reads it).
struct UIBoundary {
  engine::Vector2 min;
  engine::Vector2 max;
};

class MobileJoystick : public engine::Behaviour {
 public:
  static inline const std::string joysticksTag = "joystick";
  static constexpr float tapTimeDelta = 0.3f;
  // The live sticks of the scene.
  static std::vector<MobileJoystick*> joysticks();

  bool touchPad = false;
  engine::Vector2 deadZone;
  bool normalize = false;
  int tapCount = -1;

  // Current deflection, each axis in [-1, 1].
  engine::Vector2 position() const { return position_; }
  bool isFingerDown() const { return lastFingerId != -1; }
  // Releases the latched finger if it is `fingerId`.
  void latchedFinger(int fingerId);
  void Restart();
  void Enable();
  void Disable();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  // Scene data: "touchPad", "deadZone", "normalize", "touchZone" (screen pixels
  // [x, y, width, height]); by name: "Restart", "Enable", "Disable".
  void Reflect(engine::Reflector& r) override;

 private:
  bool InZone(engine::Vector2 p) const;
  void Latch(const engine::Touch& touch);
  void Track(const engine::Touch& touch);
  static float ApplyDeadZone(float p, float deadZone, bool normalize);

  engine::Rect touchZone;
  int lastFingerId = -1;
  float tapTimeWindow = 0;
  engine::Vector2 fingerDownPos;
  engine::Vector2 position_;
  UIBoundary guiBoundary;
};
