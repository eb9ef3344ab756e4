/*
 * Update drives the firing through two flags that its routines set and clear. `delayPassed` lets
 * the opening wait start once, and `firing` holds back shots while either that wait or the pause
 * between shots is running. Since `firing` starts true, the first shot has to wait until
 * WaitForFireDelay clears it. Update also fades the muzzle light between shots.
 */
#include "puzzlekit/ip_cannon.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "puzzlekit/kit.h"

REGISTER_COMPONENT(IPCannon);

namespace {
constexpr float kFlashRange = 10;
constexpr float kSmokeLife = 5;
constexpr float kShotLife = 2;
}  // namespace

void IPCannon::Reflect(engine::Reflector& r) {
  IPSwitchableObject::Reflect(r);
  r.f("cannonball", cannonball);
  r.f("smokeHolder", smokeHolder);
  r.f("smoke", smoke);
  r.f("fireDelay", fireDelay);
  r.f("fireInterval", fireInterval);
  r.f("force", force);
  // Update starts both routines by these names, so the strings here and there must match.
  r.m("WaitForFireDelay", &IPCannon::WaitForFireDelay);
  r.m("Fire", &IPCannon::Fire);
}

engine::Light* IPCannon::MuzzleLight() const {
  return smokeHolder ? smokeHolder->GetComponent<engine::Light>() : nullptr;
}

void IPCannon::SetMuzzleRange(float range) {
  if (engine::Light* light = MuzzleLight()) light->SetRange(range);
}

void IPCannon::Start() {
  IPSwitchableObject::Start();
  SaveCheckpointState();
  SetMuzzleRange(0);
}

void IPCannon::Update() {
  if (kit::Locked("IPCannon") || !activated) return;
  if (!delayPassed) StartRoutine("WaitForFireDelay");
  if (!firing) StartRoutine("Fire");
  if (engine::Light* light = MuzzleLight(); light && light->range() > 0) {
    // Clamping the frame time to 1 keeps the factor below from going negative on a very long
    // frame.
    float dt = engine::math::Clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    // The fade is proportional: at 0.02 s a frame, range 10 goes to 9.8, then about 9.6. After a 2
    // s interval about 1.4 is left when the next flash resets it.
    light->SetRange(light->range() * (1 - dt));
  }
}

engine::Routine IPCannon::WaitForFireDelay() {
  // Set before the wait, so that Update does not start a second one on the next frame.
  delayPassed = true;
  co_await engine::WaitSeconds{fireDelay};
  firing = false;
}

engine::Routine IPCannon::Fire() {
  firing = true;
  kit::Play(GetComponent<engine::AudioSource>());
  SetMuzzleRange(kFlashRange);
  // The shot starts at the muzzle but takes its direction from the cannon's own rotation.
  engine::Vector3 muzzle = smokeHolder->transform().position();
  engine::Quaternion aim = transform().rotation();
  if (engine::ParticleSystem* puff = smoke.get()) {
    engine::ParticleSystem* copy = engine::Instantiate(puff, muzzle, aim);
    if (copy) engine::Destroy(&copy->gameObject(), kSmokeLife);
  }
  engine::GameObject* shot = engine::Instantiate(&*cannonball, muzzle, aim);
  // As an impulse, the force is shared out by mass: force 20 on a body of mass 2 adds a speed of
  // 10.
  if (auto* body = shot->GetComponent<engine::Rigidbody>())
    body->AddForce(transform().forward() * force, engine::ForceMode::Impulse);
  engine::Destroy(shot, kShotLife);
  co_await engine::WaitSeconds{fireInterval};
  firing = false;
}

void IPCannon::SaveCheckpointState() {
  IPSwitchableObject::SaveCheckpointState();
  savedFireDelay = fireDelay;
  savedFireInterval = fireInterval;
  savedForce = force;
}

void IPCannon::RestoreCheckpointState() {
  IPSwitchableObject::RestoreCheckpointState();
  fireDelay = savedFireDelay;
  fireInterval = savedFireInterval;
  force = savedForce;
  // These two flags return to their initial values instead of being saved, so Update begins with
  // the opening delay again.
  firing = true;
  delayPassed = false;
  SetMuzzleRange(0);
  // A wait left running would clear `firing` later and let a shot out before the new delay is
  // over.
  StopAllRoutines();
}
