/*
 * Turns touches into a deflection and a tap count. Each Update ages the tap window, then goes
 * through the touches: Latch binds a finger to this stick and makes the others in the shared
 * registry let go of it, and Track follows it until it lifts. The dead zone is applied last. Awake
 * adds the stick to the registry and OnDestroy removes it.
 */
#include "puzzlekit/mobile_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

using engine::Vector2;

REGISTER_COMPONENT(MobileJoystick);

namespace {
std::vector<engine::Ref<MobileJoystick>>& Registry() {
  // Never freed, so a stick destroyed late in program exit can still reach the list.
  static auto* list = new std::vector<engine::Ref<MobileJoystick>>();
  return *list;
}
}  // namespace

std::vector<MobileJoystick*> MobileJoystick::joysticks() {
  auto& list = Registry();
  // Dead entries are purged first, so the copy returned holds no null pointers.
  std::erase_if(list, [](const engine::Ref<MobileJoystick>& r) { return !r; });
  std::vector<MobileJoystick*> out;
  for (const auto& r : list) out.push_back(r.get());
  return out;
}

void MobileJoystick::Reflect(engine::Reflector& r) {
  r.f("touchPad", touchPad);
  r.f("deadZone", deadZone);
  r.f("normalize", normalize);
  r.f("touchZone", touchZone);
  r.m("Restart", &MobileJoystick::Restart);
  r.m("Enable", &MobileJoystick::Enable);
  r.m("Disable", &MobileJoystick::Disable);
}

void MobileJoystick::Awake() {
  Registry().emplace_back(this);
  // The stick starts hidden; the ball and the camera show the sticks they use.
  engine::Log::Error("Joystick object requires a valid texture!");
  gameObject().SetActive(false);
}

void MobileJoystick::OnDestroy() {
  std::erase_if(Registry(), [this](const engine::Ref<MobileJoystick>& r) {
    return !r || r.get() == this;
  });
}

void MobileJoystick::Enable() { set_enabled(true); }
void MobileJoystick::Disable() { set_enabled(false); }

// Leaves tapCount and tapTimeWindow alone; otherwise lifting the finger between two taps would
// lose the first.
void MobileJoystick::Restart() {
  lastFingerId = -1;
  position_ = Vector2(0, 0);
  fingerDownPos = Vector2(0, 0);
}

void MobileJoystick::latchedFinger(int fingerId) {
  if (fingerId == lastFingerId) Restart();
}

void MobileJoystick::Update() {
  // The window runs from the first tap and later taps do not extend it. A second tap 0.2 s after
  // the first gives a count of 2; one after 0.4 s starts again at 1.
  if (tapTimeWindow > 0) {
    tapTimeWindow -= engine::Time::deltaTime();
  } else {
    tapCount = 0;
  }
  const auto& touches = engine::Input::touches();
  if (touches.empty()) {
    Restart();
  } else {
    for (const engine::Touch& touch : touches) {
      bool newFinger = lastFingerId == -1 || touch.fingerId != lastFingerId;
      // Outside touch-pad mode the zone is not consulted, so a finger anywhere counts for taps.
      if (newFinger && (!touchPad || InZone(touch.position))) Latch(touch);
      if (touch.fingerId == lastFingerId) Track(touch);
    }
  }
  if (!touchPad) position_ = Vector2(0, 0);
  position_.x = ApplyDeadZone(position_.x, deadZone.x, normalize);
  position_.y = ApplyDeadZone(position_.y, deadZone.y, normalize);
}

// A zone without area contains nothing.
bool MobileJoystick::InZone(Vector2 p) const {
  return touchZone.width > 0 && touchZone.height > 0 && touchZone.Contains(p);
}

void MobileJoystick::Latch(const engine::Touch& touch) {
  if (touchPad) fingerDownPos = touch.position;
  lastFingerId = touch.fingerId;
  if (tapTimeWindow > 0) {
    tapCount += 1;
  } else {
    tapCount = 1;
    tapTimeWindow = tapTimeDelta;
  }
  for (MobileJoystick* other : joysticks())
    if (other != this) other->latchedFinger(touch.fingerId);
}

void MobileJoystick::Track(const engine::Touch& touch) {
  tapCount = std::max(tapCount, touch.tapCount);
  if (touchPad) {
    // In a zone 200 pixels wide, 50 pixels of travel give 0.5, and 100 or more give 1. A pad
    // latches only through InZone, which turns down a zone without area, so the divisor is not
    // zero.
    float dx = (touch.position.x - fingerDownPos.x) / (touchZone.width / 2);
    float dy = (touch.position.y - fingerDownPos.y) / (touchZone.height / 2);
    position_ = Vector2(engine::math::Clamp(dx, -1.0f, 1.0f), engine::math::Clamp(dy, -1.0f, 1.0f));
  }
  if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
    Restart();
}

// With a dead zone of 0.2 and normalize set, 0.1 gives 0, 0.6 gives 0.4 / 0.8 = 0.5 and -1 stays
// -1. Without normalize, 0.6 stays 0.6 and the output jumps from 0 to 0.2 at the zone's edge.
float MobileJoystick::ApplyDeadZone(float p, float deadZone, bool normalize) {
  if (std::fabs(p) < deadZone) return 0;
  if (!normalize) return p;
  if (deadZone >= 1) return 0;  // nothing lies outside a full dead zone
  float sign = p >= 0 ? 1.0f : -1.0f;
  return sign * (std::fabs(p) - deadZone) / (1 - deadZone);
}
