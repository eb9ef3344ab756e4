/*
 * A ball entering the trigger sets `launching`, starts the swing routine and receives its throw in
 * the same call, so the throw does not wait for the swing. The routine turns the pad a little each
 * frame, up and then back, and clears `launching` at the end. Until then further entries are
 * turned away. The checkpoint state adds the two forces to the switchable state.
 */
#include "puzzlekit/ip_catapult.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "puzzlekit/kit.h"

using engine::Vector3;

REGISTER_COMPONENT(IPCatapult);

namespace {
constexpr float kSwing = 45;           // degrees about the local x axis
constexpr float kSwingTime = 0.125f;   // each way
constexpr float kSettled = 1e-3f;      // degrees: an Euler angle read back this close has arrived
}  // namespace

void IPCatapult::Reflect(engine::Reflector& r) {
  IPSwitchableObject::Reflect(r);
  r.f("upForce", upForce);
  r.f("forwardForce", forwardForce);
  r.m("LaunchCatapult", &IPCatapult::LaunchCatapult);
}

void IPCatapult::Start() {
  IPSwitchableObject::Start();
  SaveCheckpointState();
}

void IPCatapult::OnTriggerEnter(engine::Collider* other) {
  if (kit::Locked("IPCatapult") || !activated || !kit::IsKitBall(other) || launching) return;
  launching = true;
  // Both axes are read before the routine starts, because the swing tilts the pad and would tilt
  // the throw with it.
  Vector3 up = transform().up();
  Vector3 forward = transform().forward();
  StartRoutine("LaunchCatapult");
  if (engine::Rigidbody* body = other->attachedRigidbody()) {
    // Acceleration mode leaves mass out, so light and heavy balls are thrown alike.
    body->AddForce(up * upForce, engine::ForceMode::Acceleration);
    body->AddForce(forward * forwardForce, engine::ForceMode::Acceleration);
  }
}

engine::Routine IPCatapult::LaunchCatapult() {
  kit::Play(GetComponent<engine::AudioSource>());
  const Vector3 start(0, 0, 0), end(kSwing, 0, 0);
  float timer = 0;
  // The x angle reads back in 0..360; signed, so that a hair below 0 is not 359.
  auto pitch = [this] { return kit::SignedAngle(transform().localEulerAngles().x); };
  // The loop ends on the angle read back from the transform, not on the timer. A reading may fall
  // just short of 45, so 44.9995 already counts as arrived; an exact test might never end.
  while (pitch() < kSwing - kSettled) {
    timer += engine::Time::deltaTime();
    transform().SetLocalEulerAngles(start + (end - start) * kit::Progress(timer, kSwingTime));
    co_await engine::NextFrame{};
  }
  // The way back is timed from its own zero, with the end points swapped.
  timer = 0;
  while (pitch() > kSettled) {
    timer += engine::Time::deltaTime();
    transform().SetLocalEulerAngles(end + (start - end) * kit::Progress(timer, kSwingTime));
    co_await engine::NextFrame{};
  }
  // The loop can stop up to 0.001 degrees short, so x is set to exactly 0 and no error is carried
  // into the next swing.
  Vector3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({0, e.y, e.z});
  launching = false;
}

void IPCatapult::SaveCheckpointState() {
  IPSwitchableObject::SaveCheckpointState();
  savedUpForce = upForce;
  savedForwardForce = forwardForce;
}

void IPCatapult::RestoreCheckpointState() {
  IPSwitchableObject::RestoreCheckpointState();
  upForce = savedUpForce;
  forwardForce = savedForwardForce;
}
