/*
 * Keeps the camera's heading in one vector, offSet, which the turn methods rotate and FixedUpdate
 * follows once gamestart is set. SlideView also logs its turns in lastSlide, SavedPointLength
 * marks how much of that log counts, and SlideViewSaved replays the marked part. Start sets offSet
 * again from yOffset and distance, so an earlier value of it is lost.
 */
#include "core/camera_controller.h"

#include <algorithm>
#include <string>

#include "engine/input/input.h"
#include "engine/tween/tween.h"

using engine::Quaternion;
using engine::Vector3;

REGISTER_COMPONENT(CameraController);

namespace {
constexpr float kSmoothTime = 0.21f;
constexpr float kLookHeight = 1.0f;
}  // namespace

void CameraController::Reflect(engine::Reflector& r) {
  r.f("Target", Target);
  r.f("offSet", offSet);
  r.f("desiredPosition", desiredPosition);
  r.f("velocityref", velocityref);
  r.f("distance", distance);
  r.f("yOffset", yOffset);
  r.f("Is_CanSwipe", Is_CanSwipe);
  r.f("gamestart", gamestart);
  r.f("lastSlide", lastSlide);
  r.f("savedPointSlideLength", savedPointSlideLength);
  r.m("leftturn", &CameraController::leftturn);
  r.m("rightturn", &CameraController::rightturn);
  r.m("resetturn", &CameraController::resetturn);
  r.m("SavedPointLength", &CameraController::SavedPointLength);
  r.m("SlideViewSaved", &CameraController::SlideViewSaved);
  r.m("CamTween", &CameraController::CamTween);
}

// Turns about the vertical axis, so the height stays: (0, 3.5, -7) turned by 90 degrees becomes
// (-7, 3.5, 0).
Vector3 CameraController::Turned(Vector3 offset, float degrees) {
  return Quaternion::AngleAxis(degrees, Vector3::Up()) * offset;
}

void CameraController::Start() {
  Instance = this;
  offSet = Vector3(0, yOffset, -distance);
}

void CameraController::SlideView(bool left, bool isReset) {
  offSet = Turned(offSet, left ? 90.0f : -90.0f);
  if (!isReset) lastSlide += left ? '1' : '2';
}

// The trigger turns add the quaternion's raw y component (not the yaw) to the quarter turn.
void CameraController::leftturn() { offSet = Turned(offSet, 90.0f + transform().rotation().y); }

void CameraController::rightturn() { offSet = Turned(offSet, transform().rotation().y - 90.0f); }

void CameraController::resetturn(float yangle) {
  offSet = Turned(offSet, transform().rotation().y - yangle);
}

void CameraController::SavedPointLength() {
  savedPointSlideLength = static_cast<int>(lastSlide.size());
}

void CameraController::SlideViewSaved() {
  offSet = Vector3(0, yOffset, -distance);
  // A negative saved length counts as 0, and is raised before the cast because it would otherwise
  // become a huge unsigned number. With lastSlide "1121" and a saved length of 2, "11" is kept and
  // the offset ends half a turn from its base.
  size_t keep = std::min(lastSlide.size(), static_cast<size_t>(std::max(savedPointSlideLength, 0)));
  std::string kept = lastSlide.substr(0, keep);
  // Replayed with isReset on, so that the turns are not logged a second time.
  for (char c : kept) SlideView(c == '1', true);
  lastSlide = kept;
}

void CameraController::FixedUpdate() {
  // Target has to be set before gamestart is switched on, as it is used from here on.
  if (!gamestart) return;
  Vector3 target = Target->position();
  desiredPosition = target + offSet;
  engine::Transform& t = transform();
  // velocityref carries the speed from one step to the next; clearing it between steps would break
  // the glide.
  t.SetPosition(Vector3::SmoothDamp(t.position(), desiredPosition, velocityref, kSmoothTime,
                                    engine::Time::deltaTime()));
  t.LookAt(target + Vector3(0, kLookHeight, 0));
}

void CameraController::Update() {
  if (!Is_CanSwipe) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::L)) {
    SlideView(true, false);
  } else if (engine::Input::GetKeyDown(engine::KeyCode::K)) {
    SlideView(false, false);
  }
}

// Moves the camera by tween only; gamestart should be off meanwhile, since FixedUpdate would set
// the position too.
void CameraController::CamTween() {
  engine::Tween::MoveTo(&gameObject(), {{"x", 9.78f},
                                        {"y", 4},
                                        {"z", 0.9f},
                                        {"time", 1},
                                        {"islocal", true},
                                        {"easetype", "linear"}});
  engine::Tween::RotateTo(&gameObject(), {{"x", 30},
                                          {"y", 124},
                                          {"z", 0},
                                          {"time", 1},
                                          {"islocal", true},
                                          {"easetype", "easeInOutSine"}});
}
