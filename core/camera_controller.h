// The game camera: glides after the ball at a turnable offset and looks just above it. Quarter
// turns made by the camera button are recorded as digits in `lastSlide` so that a continue at a
// save point can rebuild the heading the camera had there. In the ball shop it tweens to a fixed
// shop view instead of following.
#pragma once

#include <string>

#include "engine/core/engine.h"

class CameraController : public engine::Behaviour {
 public:
  // The camera of the running game scene; set when it starts.
  static inline engine::Ref<CameraController> Instance;

  engine::Ref<engine::Transform> Target;  // the ball
  engine::Vector3 offSet{0, 3.5f, -7};     // camera position relative to the ball
  engine::Vector3 desiredPosition;
  engine::Vector3 velocityref;  // running velocity of the smoothing
  float distance = 7;           // base distance behind the ball
  float yOffset = 3.5f;         // base height above the ball
  bool Is_CanSwipe = false;     // the L/K test keys turn the camera
  bool gamestart = false;       // the camera follows the ball
  std::string lastSlide;        // "1" per recorded turn with left set, "2" per turn without
  int savedPointSlideLength = 0;  // length of lastSlide at the last save point passed

  // A quarter turn of the offset: +90 degrees with `left`, else -90; recorded unless `isReset`.
  void SlideView(bool left, bool isReset);
  // Trigger turns: by (90 + y) and (y - 90) degrees, y being the y component of the camera's
  // rotation quaternion. Not recorded.
  void leftturn();
  void rightturn();
  // The continue's turn: by (y - yangle) degrees, y as above. Not recorded.
  void resetturn(float yangle);
  void SavedPointLength();
  // Back to the base offset, then the recorded turns up to the saved length again.
  void SlideViewSaved();
  // The ball shop's fixed view.
  void CamTween();

  // The offset turned about the world's vertical axis (positive: clockwise seen from above).
  static engine::Vector3 Turned(engine::Vector3 offset, float degrees);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};
