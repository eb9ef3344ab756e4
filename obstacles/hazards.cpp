/*
 * Runs hazards that are woken by a trigger, a collision, a clock or a call by name. For the
 * triggers, the callback turns the collider into its object and `Entered` decides whether to
 * react. Several pieces are first put to rest in `Start`, by making bodies kinematic or switching
 * components off, and `Entered` undoes that. Swinging and popping pieces then keep themselves
 * going, each step arranging the next. A required body or box collider that is missing throws a
 * script error and ends the running step.
 */
#include "obstacles/hazards.h"

#include "core/player_controller.h"
#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "obstacles/props.h"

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

// The object of a collider reported by a trigger.
GameObject* OwnerOf(engine::Collider* c) { return c ? &c->gameObject() : nullptr; }

// The rigid body of a level object; an empty object or one without a body stops the caller's
// step with an error line.
engine::Rigidbody& BodyOf(const engine::Ref<GameObject>& obj) {
  GameObject& g = obj.deref();
  if (auto* body = g.GetComponent<engine::Rigidbody>()) return *body;
  throw engine::ScriptError(g.name() + " has no rigid body");
}

// Throws like `BodyOf` and never returns null, so callers use the result unchecked.
engine::BoxCollider& BoxOf(const engine::Ref<GameObject>& obj) {
  GameObject& g = obj.deref();
  if (auto* box = g.GetComponent<engine::BoxCollider>()) return *box;
  throw engine::ScriptError(g.name() + " has no box collider");
}

void PlayFire(const engine::Ref<engine::ParticleSystem>& fire, bool on) {
  if (on) {
    fire->Play();
  } else {
    fire->Stop();
  }
}

}  // namespace

// ---- SpeedBallCold ----

void SpeedBallCold::Collided(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  PlayerController::Instance->BallHit_BGS->Play();
  // The push starts from the obstacle's own position and so drives the ball away from it. The
  // sound has already been started by then, even if the ball turns out to have no body.
  BodyOf(&other).AddExplosionForce(kPush, transform().position(), kRadius, 0,
                                   engine::ForceMode::Force);
}

void SpeedBallCold::OnCollisionEnter(const engine::Collision& c) {
  if (c.gameObject) Collided(*c.gameObject);
}

// ---- DragonFire ----

void DragonFire::Reflect(engine::Reflector& r) {
  r.f("Fire_Cold", Fire_Cold);
  r.f("_Fire", _Fire);
  r.m("ShowCold", &DragonFire::ShowCold);
}

void DragonFire::Start() {
  // The routine touches fire and collider only after its first 3 s wait. Switching both off here
  // keeps a flame or collider left on in the scene from being live during that time.
  Colliderr = &BoxOf(Fire_Cold);
  Colliderr.deref().set_enabled(false);
  PlayFire(_Fire, false);
  StartRoutine(FireExhaust());
}

// Cold for three seconds, then fire; the hot collider comes two seconds into the fire. For ever.
engine::Routine DragonFire::FireExhaust() {
  // Counted from the start: off again at 3 s, flames at 6 s, collider at 8 s, both off at 9 s,
  // flames again at 12 s.
  for (;;) {
    co_await engine::WaitSeconds{3};
    Colliderr.deref().set_enabled(false);
    PlayFire(_Fire, false);
    co_await engine::WaitSeconds{3};
    PlayFire(_Fire, true);
    // The delay must stay shorter than the 3 s wait at the top of the loop. Otherwise the collider
    // would come on after the flames had gone out and stay on through the pause.
    CallLater("ShowCold", 2);
  }
}

void DragonFire::ShowCold() { Colliderr.deref().set_enabled(true); }

// ---- FanRotate_Trig, RotateBox_Trig ----

void FanRotate_Trig::Reflect(engine::Reflector& r) { r.f("myRotate", myRotate); }

// The turning piece is off until the ball enters; no exit handler stops it again. `RotateBox_Trig`
// inherits all of this.
void FanRotate_Trig::Start() { myRotate->set_enabled(false); }

void FanRotate_Trig::Entered(GameObject& other) {
  if (other.CompareTag("Player")) myRotate->set_enabled(true);
}

void FanRotate_Trig::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- HitHammer_Trig ----

void HitHammer_Trig::Strike(float delay) {
  // The strike calls `ShortDist` when it ends, and that calls `LongDist` when it ends, so the
  // hammer keeps going without a timer. One round takes 4.15 s: 1.2 s of waiting and 0.75 s of
  // striking, then 1.2 s of waiting and 1 s of withdrawing.
  if (GameObject* pole = obstacles::Single(*this, "LongDist", "Pole", Pole))
    obstacles::Request(*this, *pole,
                       obstacles::MoveTo(obstacles::XYZ(x1, y1, z1), 0.75f, Ease::OutElastic)
                           .Local()
                           .After(delay)
                           .Then("ShortDist"));
}

void HitHammer_Trig::ShortDist() {
  if (GameObject* pole = obstacles::Single(*this, "ShortDist", "Pole", Pole))
    obstacles::Request(*this, *pole,
                       obstacles::MoveTo(obstacles::XYZ(x2, y2, z2), 1, Ease::Linear)
                           .Local()
                           .After(1.2f)
                           .Then("LongDist"));
}

void HitHammer_Trig::LongDist() { Strike(1.2f); }

void HitHammer_Trig::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // The first strike waits only 0.5 s and so lands 1.25 s after the entry. `Is_Once` is never set
  // back, so later entries ask for the usual 1.2 s.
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
  // `Entered` uses this stored body, so `Start` has to run first. Kinematic, the ball ignores
  // gravity and knocks until it is released.
  Ball_Rigid = &BodyOf(Ball_Obj);
  Ball_Rigid.deref().SetIsKinematic(true);
}

void Ballmove_Trig::Entered(GameObject& other) {
  if (other.CompareTag("Player")) Ball_Rigid.deref().SetIsKinematic(false);
}

void Ballmove_Trig::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- FallBoxesSystem ----

void FallBoxesSystem::Reflect(engine::Reflector& r) { r.f("Steps", Steps); }

void FallBoxesSystem::Start() {
  // A box without a body throws here, and the boxes after it in the list are then not held.
  for (const auto& box : Steps) BodyOf(box).SetIsKinematic(true);
}

void FallBoxesSystem::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  for (const auto& box : Steps) {
    engine::Rigidbody& body = BodyOf(box);
    // The release must come before the push, because a kinematic body does not respond to forces.
    // Later entries of the ball push the boxes again.
    body.SetIsKinematic(false);
    body.AddForce(Vector3::Up() * Ex_Force, engine::ForceMode::Force);
  }
}

void FallBoxesSystem::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

// ---- Trig_Boxes ----

namespace {

void ScaleZ(const engine::Ref<GameObject>& box, float z, float delay) {
  engine::Tween::ScaleTo(
      box.get(),
      {{"z", z}, {"time", 0.5}, {"delay", delay}, {"islocal", true}, {"easetype", Ease::Spring}});
}

}  // namespace

void Trig_Boxes::Reflect(engine::Reflector& r) {
  r.f("GiftBoxes", GiftBoxes);
  r.m("AfterStat1", &Trig_Boxes::AfterStat1);
  r.m("AfterStat2", &Trig_Boxes::AfterStat2);
}

// Indexes without a check; both callers first make sure that there are at least four slots.
void Trig_Boxes::SetColliders(bool on) {
  BoxOf(GiftBoxes[0]).set_enabled(on);
  BoxOf(GiftBoxes[2]).set_enabled(on);
}

void Trig_Boxes::AfterStat1() {
  // The list is open to the scene through `Reflect`, so its size is not certain. Returning here
  // also leaves out the `CallLater`, so the popping stops.
  if (GiftBoxes.size() < 4) {
    engine::Log::Error(gameObject().name() + ": the gift boxes need 4 slots");
    return;
  }
  SetColliders(true);
  // Boxes 1 and 3 grow at once and boxes 0 and 2 half a second later. All are full after 1 s and
  // stand for another second before `AfterStat2`.
  ScaleZ(GiftBoxes[0], 0.4f, 0.5f);
  ScaleZ(GiftBoxes[1], 1, 0);
  ScaleZ(GiftBoxes[2], 0.4f, 0.5f);
  ScaleZ(GiftBoxes[3], 1, 0);
  CallLater("AfterStat2", 2);
}

void Trig_Boxes::AfterStat2() {
  if (GiftBoxes.size() < 4) {
    engine::Log::Error(gameObject().name() + ": the gift boxes need 4 slots");
    return;
  }
  // The order is reversed: boxes 0 and 2 shrink first, boxes 1 and 3 half a second later. With 2 s
  // for each step, a full round takes 4 s.
  ScaleZ(GiftBoxes[0], 0, 0);
  ScaleZ(GiftBoxes[1], 0, 0.5f);
  ScaleZ(GiftBoxes[2], 0, 0);
  ScaleZ(GiftBoxes[3], 0, 0.5f);
  SetColliders(false);
  CallLater("AfterStat1", 2);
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
  for (const auto& plate : Floors) BodyOf(plate).SetIsKinematic(true);
}

// The entering object is not looked at, so there is no tag check. The plates get no push, unlike
// the boxes of `FallBoxesSystem`; gravity alone takes them down.
void FallPlates::Entered(GameObject&) {
  for (const auto& plate : Floors) BodyOf(plate).SetIsKinematic(false);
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
  // The target is a fixed local position and not an offset, so entering again does not carry the
  // platform further.
  engine::Tween::MoveTo(&gameObject(), {{"x", Xpos},
                                        {"y", Ypos},
                                        {"z", Zpos},
                                        {"time", time},
                                        {"islocal", true},
                                        {"easetype", Ease::Linear}});
  // The turn shares `time` with the move, so both end together although their easing differs.
  if (rotate) {
    engine::Tween::RotateTo(&gameObject(), {{"x", Xrot},
                                            {"y", Yrot},
                                            {"z", Zrot},
                                            {"time", time},
                                            {"islocal", true},
                                            {"easetype", Ease::InOutSine}});
  }
  // Objects without the "Player" tag have returned above and are not counted.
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
  // Replaces whatever `Player` held before with the object found by tag.
  Player = GameObject::FindWithTag("Player");
}

void UfoController::ComeSourcer() {
  // A call before the level is complete is dropped, not kept for later.
  if (!StaticVariables::Is_LevelComplete) return;
  // Sets the position once and does not follow the ball: with the ball at (1, 2, 3) the saucer
  // goes to (1, 7, 5).
  transform().SetPosition(Player->transform().position() + Vector3(0, 5, 2));
}
