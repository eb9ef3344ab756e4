#include "obstacles/hazards.h"

#include "core/player_controller.h"
#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/tween/tween.h"
#include "obstacles/props.h"

// The hazards move rigid bodies and colliders, and the fire plays a particle system; until the
// physics and render layers are in this build those steps log an error and stop.
#if __has_include("engine/physics/rigidbody.h") && __has_include("engine/physics/collider.h")
#define HAZARDS_HAVE_PHYSICS 1
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#else
#define HAZARDS_HAVE_PHYSICS 0
#endif
#if __has_include("engine/render/particle_system.h")
#define HAZARDS_HAVE_PARTICLES 1
#include "engine/render/particle_system.h"
#else
#define HAZARDS_HAVE_PARTICLES 0
#endif

// Audio playback arrives with the audio mixer.
#if __has_include("engine/audio/audio_mixer.h")
#define HAZARDS_HAVE_AUDIO 1
#else
#define HAZARDS_HAVE_AUDIO 0
#endif

using engine::Ease;
using engine::GameObject;
using engine::Vector3;

REGISTER_COMPONENT(SpeedBallCold);
REGISTER_COMPONENT(DragonFire);
REGISTER_COMPONENT(FanRotate_Trig);
REGISTER_COMPONENT(RotateBox_Trig);
REGISTER_COMPONENT(HitHammer_Trig);
REGISTER_COMPONENT(Ballmove_Trig);
REGISTER_COMPONENT(FallBoxesSystem);
REGISTER_COMPONENT(Trig_Boxes);
REGISTER_COMPONENT(FallPlates);
REGISTER_COMPONENT(PlatformMovementTween);
REGISTER_COMPONENT(UfoController);

namespace {

[[noreturn, maybe_unused]] void NoPhysics(const GameObject& g) {
  throw engine::ScriptError(g.name() + ": physics is not available in this build");
}

// The object of a collider reported by a trigger.
GameObject* OwnerOf(engine::Collider* c) {
#if HAZARDS_HAVE_PHYSICS
  return c ? &c->gameObject() : nullptr;
#else
  return nullptr;
#endif
}

// The rigid body of a level object; an empty object or one without a body stops the caller's
// step with an error line.
engine::Rigidbody& BodyOf(const engine::Ref<GameObject>& obj) {
  GameObject& g = obj.deref();
#if HAZARDS_HAVE_PHYSICS
  if (auto* body = g.GetComponent<engine::Rigidbody>()) return *body;
  throw engine::ScriptError(g.name() + " has no rigid body");
#else
  NoPhysics(g);
#endif
}

void SetKinematic(engine::Rigidbody& body, bool on) {
#if HAZARDS_HAVE_PHYSICS
  body.SetIsKinematic(on);
#endif
}

engine::BoxCollider& BoxOf(const engine::Ref<GameObject>& obj) {
  GameObject& g = obj.deref();
#if HAZARDS_HAVE_PHYSICS
  if (auto* box = g.GetComponent<engine::BoxCollider>()) return *box;
  throw engine::ScriptError(g.name() + " has no box collider");
#else
  NoPhysics(g);
#endif
}

void EnableBox(engine::BoxCollider& box, bool on) {
#if HAZARDS_HAVE_PHYSICS
  box.set_enabled(on);
#endif
}

void PlayFire(const engine::Ref<engine::ParticleSystem>& fire, bool on) {
#if HAZARDS_HAVE_PARTICLES
  if (on) {
    fire->Play();
  } else {
    fire->Stop();
  }
#else
  throw engine::ScriptError("DragonFire: particle systems are not available in this build");
#endif
}

}  // namespace

// ---- SpeedBallCold ----

void SpeedBallCold::Collided(GameObject& other) {
  if (!other.CompareTag("Player")) return;
#if HAZARDS_HAVE_AUDIO
  PlayerController::Instance->BallHit_BGS->Play();
#endif
#if HAZARDS_HAVE_PHYSICS
  BodyOf(&other).AddExplosionForce(kPush, transform().position(), kRadius, 0,
                                   engine::ForceMode::Force);
#else
  NoPhysics(other);
#endif
}

void SpeedBallCold::OnCollisionEnter(const engine::Collision& c) {
#if HAZARDS_HAVE_PHYSICS
  if (c.gameObject) Collided(*c.gameObject);
#endif
}

// ---- DragonFire ----

void DragonFire::Reflect(engine::Reflector& r) {
  r.f("Fire_Cold", Fire_Cold);
#if HAZARDS_HAVE_PARTICLES
  r.f("_Fire", _Fire);
#endif
  r.m("ShowCold", &DragonFire::ShowCold);
}

void DragonFire::Start() {
#if HAZARDS_HAVE_PHYSICS
  Colliderr = &BoxOf(Fire_Cold);
#else
  NoPhysics(gameObject());
#endif
  EnableBox(Colliderr.deref(), false);
  PlayFire(_Fire, false);
  StartCoroutine(FireExhaust());
}

engine::Routine DragonFire::FireExhaust() {
  co_await engine::WaitForSeconds{3};
  EnableBox(Colliderr.deref(), false);
  PlayFire(_Fire, false);
  co_await engine::WaitForSeconds{3};
  PlayFire(_Fire, true);
  Invoke("ShowCold", 2);
  StartCoroutine(FireExhaust());
}

void DragonFire::ShowCold() { EnableBox(Colliderr.deref(), true); }

// ---- FanRotate_Trig, RotateBox_Trig ----

void FanRotate_Trig::Reflect(engine::Reflector& r) { r.f("myRotate", myRotate); }

void FanRotate_Trig::Start() { myRotate->set_enabled(false); }

void FanRotate_Trig::Entered(GameObject& other) {
  if (other.CompareTag("Player")) myRotate->set_enabled(true);
}

void FanRotate_Trig::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- HitHammer_Trig ----

void HitHammer_Trig::Reflect(engine::Reflector& r) {
  r.f("Pole", Pole);
  r.f("x1", x1);
  r.f("y1", y1);
  r.f("z1", z1);
  r.f("x2", x2);
  r.f("y2", y2);
  r.f("z2", z2);
  r.m("LongDist", &HitHammer_Trig::LongDist);
  r.m("ShortDist", &HitHammer_Trig::ShortDist);
}

void HitHammer_Trig::Strike(float delay) {
  engine::Tween::MoveTo(Pole.get(), {{"x", x1},
                                     {"y", y1},
                                     {"z", z1},
                                     {"time", 0.75},
                                     {"delay", delay},
                                     {"islocal", true},
                                     {"easetype", Ease::OutElastic},
                                     {"oncomplete", "ShortDist"},
                                     {"oncompletetarget", &gameObject()}});
}

void HitHammer_Trig::ShortDist() {
  engine::Tween::MoveTo(Pole.get(), {{"x", x2},
                                     {"y", y2},
                                     {"z", z2},
                                     {"time", 1},
                                     {"delay", 1.2},
                                     {"islocal", true},
                                     {"easetype", Ease::Linear},
                                     {"oncomplete", "LongDist"},
                                     {"oncompletetarget", &gameObject()}});
}

void HitHammer_Trig::LongDist() { Strike(1.2f); }

void HitHammer_Trig::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (Is_Once) {
    Strike(0.5f);
    Is_Once = false;
  } else {
    LongDist();
  }
}

void HitHammer_Trig::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- Ballmove_Trig ----

void Ballmove_Trig::Reflect(engine::Reflector& r) { r.f("Ball_Obj", Ball_Obj); }

void Ballmove_Trig::Start() {
#if HAZARDS_HAVE_PHYSICS
  Ball_Rigid = &BodyOf(Ball_Obj);
#else
  NoPhysics(gameObject());
#endif
  SetKinematic(Ball_Rigid.deref(), true);
}

void Ballmove_Trig::Entered(GameObject& other) {
  if (other.CompareTag("Player")) SetKinematic(Ball_Rigid.deref(), false);
}

void Ballmove_Trig::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- FallBoxesSystem ----

void FallBoxesSystem::Reflect(engine::Reflector& r) { r.f("Steps", Steps); }

void FallBoxesSystem::Start() {
  for (const auto& box : Steps) SetKinematic(BodyOf(box), true);
}

void FallBoxesSystem::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  for (const auto& box : Steps) {
    engine::Rigidbody& body = BodyOf(box);
    SetKinematic(body, false);
#if HAZARDS_HAVE_PHYSICS
    body.AddForce(Vector3::Up() * Ex_Force, engine::ForceMode::Force);
#endif
  }
}

void FallBoxesSystem::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- Trig_Boxes ----

namespace {

void ScaleZ(const engine::Ref<GameObject>& box, float z, float delay) {
  engine::Tween::ScaleTo(box.get(), {{"z", z},
                                     {"time", 0.5},
                                     {"delay", delay},
                                     {"islocal", true},
                                     {"easetype", Ease::Spring}});
}

}  // namespace

void Trig_Boxes::Reflect(engine::Reflector& r) {
  r.f("GiftBoxes", GiftBoxes);
  r.m("AfterStat1", &Trig_Boxes::AfterStat1);
  r.m("AfterStat2", &Trig_Boxes::AfterStat2);
}

void Trig_Boxes::SetColliders(bool on) {
  EnableBox(BoxOf(GiftBoxes[0]), on);
  EnableBox(BoxOf(GiftBoxes[2]), on);
}

void Trig_Boxes::AfterStat1() {
  if (GiftBoxes.size() < 4) {
    engine::Log::Error(gameObject().name() + ": the gift boxes need 4 slots");
    return;
  }
  SetColliders(true);
  ScaleZ(GiftBoxes[0], 0.4f, 0.5f);
  ScaleZ(GiftBoxes[1], 1, 0);
  ScaleZ(GiftBoxes[2], 0.4f, 0.5f);
  ScaleZ(GiftBoxes[3], 1, 0);
  Invoke("AfterStat2", 2);
}

void Trig_Boxes::AfterStat2() {
  if (GiftBoxes.size() < 4) {
    engine::Log::Error(gameObject().name() + ": the gift boxes need 4 slots");
    return;
  }
  ScaleZ(GiftBoxes[0], 0, 0);
  ScaleZ(GiftBoxes[1], 0, 0.5f);
  ScaleZ(GiftBoxes[2], 0, 0);
  ScaleZ(GiftBoxes[3], 0, 0.5f);
  SetColliders(false);
  Invoke("AfterStat1", 2);
}

void Trig_Boxes::Entered(GameObject& other) {
  if (other.CompareTag("Player")) AfterStat1();
}

void Trig_Boxes::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- FallPlates ----

void FallPlates::Reflect(engine::Reflector& r) { r.f("Floors", Floors); }

void FallPlates::Start() {
  for (const auto& plate : Floors) SetKinematic(BodyOf(plate), true);
}

void FallPlates::Entered(GameObject&) {
  for (const auto& plate : Floors) SetKinematic(BodyOf(plate), false);
}

void FallPlates::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- PlatformMovementTween ----

void PlatformMovementTween::Reflect(engine::Reflector& r) {
  r.f("Xpos", Xpos);
  r.f("Ypos", Ypos);
  r.f("Zpos", Zpos);
  r.f("Xrot", Xrot);
  r.f("Yrot", Yrot);
  r.f("Zrot", Zrot);
  r.f("time", time);
  r.f("rotate", rotate);
  r.f("i", i);
  r.f("TagName", TagName);
}

void PlatformMovementTween::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  engine::Tween::MoveTo(&gameObject(), {{"x", Xpos},
                                        {"y", Ypos},
                                        {"z", Zpos},
                                        {"time", time},
                                        {"islocal", true},
                                        {"easetype", Ease::Linear}});
  if (rotate) {
    engine::Tween::RotateTo(&gameObject(), {{"x", Xrot},
                                            {"y", Yrot},
                                            {"z", Zrot},
                                            {"time", time},
                                            {"islocal", true},
                                            {"easetype", Ease::InOutSine}});
  }
  ++i;
}

void PlatformMovementTween::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- UfoController ----

void UfoController::Reflect(engine::Reflector& r) {
  r.f("Player", Player);
  r.m("ComeSourcer", &UfoController::ComeSourcer);
}

void UfoController::Awake() {
  Instance = this;
  Player = GameObject::FindWithTag("Player");
}

void UfoController::ComeSourcer() {
  if (!StaticVariables::Is_LevelComplete) return;
  transform().SetPosition(Player->transform().position() + Vector3(0, 5, 2));
}
