/*
 * Pointer travel gathered once per frame in Update becomes pushes on the rigid body in
 * FixedUpdate, while the physics callbacks pass the touched object to TriggerEntered,
 * TriggerExited and CollisionEntered, which choose the reaction by tag. Pickups and breakages
 * count only while LevelRuns holds. CheckState and EnteredGoal change the shared level flags first
 * and then hand over to GameManager. The counters are statics that outlive a scene, so Start
 * zeroes them for each new ball. Sounds, camera controller and HUD may be absent, but the body
 * and, through Manager(), the game manager must exist.
 */
#include "core/player_controller.h"

#include <string>

#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "sdk/haptics/haptics.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

REGISTER_COMPONENT(PlayerController);
REGISTER_STATICS(PlayerController, &PlayerController::ReflectStatics);

void PlayerController::ReflectStatics(engine::Reflector& r) {
  r.f("Instance", Instance);
  r.f("CoinsCount", CoinsCount);
  r.f("StarsCount", StarsCount);
  r.f("KeysCount", KeysCount);
  r.f("CarsBlastCount", CarsBlastCount);
  r.f("Is_OnGround", Is_OnGround);
}

void PlayerController::ResetStatics() {
  Instance.Reset();
  CoinsCount = StarsCount = KeysCount = CarsBlastCount = 0;
  Is_OnGround = false;
}

// A rotation keeps length, so a longer swipe stays a stronger push after the turn. With a world-up
// localUp and an input without y, the result is level however far the camera is tilted down.
Vector3 PlayerController::Cameraflat(Vector3 input, Vector3 localUp, Vector3 cameraForward) {
  // Looking along -up with the camera's forward as the up vector, after a -90 degree turn about
  // x: the input's z lands on the flattened forward, its x on the camera's right.
  Quaternion q = Quaternion::LookRotation(localUp * -1.0f, cameraForward) *
                 Quaternion::Euler(-90.0f, 0.0f, 0.0f);
  return q * input;
}

using engine::AudioSource;
using engine::ForceMode;
using engine::Rigidbody;

namespace {

constexpr float kJumpUp = 0.5f;  // the ball above the goal trigger
constexpr float kCheckpointTextTime = 0.8f;
constexpr float kLevelCompleteDelay = 1.0f;
constexpr float kGroundRay = 1.0f;
// Applied per Update without a time factor: at 60 frames a second the ball turns 90 degrees a
// second.
constexpr float kSpinDegrees = 1.5f;  // per frame in the ball shop

// Sounds are optional scene data: a source that is not set stays silent.
void Play(const engine::Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Play();
}
void Stop(const engine::Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Stop();
}

// Silent when no save handler lives or the player's stored haptic setting is off.
void Haptic(sdk::haptics::Pattern p) {
  SaveDataHandler* h = Singleton<SaveDataHandler>::Instance.get();
  if (h && h->SaveData.hapticState) sdk::haptics::Get().Play(p);
}

// The gate for everything that counts or breaks. It turns false as soon as the goal is touched,
// one second before the manager's completion call, so nothing is collected in between.
bool LevelRuns() { return !StaticVariables::Is_LevelComplete && !StaticVariables::Is_LevelFailed; }

GameManager& Manager() { return GameManager::Instance.deref(); }

// Destruction can be pending while a component is still listed, so those already marked are
// skipped. Returns the first match, or null.
engine::Component* FindByTypeName(GameObject& g, const char* type) {
  for (const auto& c : g.components()) {
    if (c->IsAlive() && !c->state().destroyRequested && c->TypeName() == type) return c.get();
  }
  return nullptr;
}

// Sets the pickup's `coins` flag; returns whether it was already set.
bool FlagCoin(GameObject& coin) {
  // The pickup is reached by type and field name, so both strings must match what that component
  // registers. Without the component or the flag the result is false, and the coin counts as new.
  engine::Component* c = FindByTypeName(coin, "Coins");
  if (!c) return false;
  auto fields = engine::FieldList::Of(*c);
  engine::FieldAccess* f = fields.Find("coins");
  // The type test has to come before the cast below, which would otherwise treat some other
  // field's memory as a bool.
  if (!f || f->type() != typeid(bool)) {
    engine::Log::Warning(coin.name() + ": its Coins component has no coins flag");
    return false;
  }
  bool& flag = *static_cast<bool*>(f->ptr());
  bool was = flag;
  flag = true;
  return was;
}

void Shake(GameObject& g, float amount, float time, float delay) {
  engine::Tween::ShakePosition(&g, {{"x", amount},
                                    {"y", amount},
                                    {"z", amount},
                                    {"time", time},
                                    {"delay", delay},
                                    {"easetype", "linear"}});
}

// Scales the whole velocity, vertical part included, and keeps its direction: (30, 0, 40) has
// length 50 and under a cap of 32 becomes (19.2, 0, 25.6). Slower bodies are left alone.
void CapSpeed(Rigidbody& body, float cap) {
  Vector3 v = body.velocity();
  if (v.Magnitude() > cap) body.SetVelocity(v.Normalized() * cap);
}

void ShowCount(const engine::Ref<engine::Text>& text, int value) {
  if (engine::Text* t = text.get()) t->SetText(std::to_string(value));
}

}  // namespace

void PlayerController::Reflect(engine::Reflector& r) {
  r.f("ball", ball);
  r.f("move", move);
  r.f("checkpointused", checkpointused);
  r.f("myRBody", myRBody);
  r.f("ForceInY", ForceInY);
  r.f("m_MaxAngularVelocity", m_MaxAngularVelocity);
  r.f("SaveEffect", SaveEffect);
  r.f("FinishEffect", FinishEffect);
  r.f("BallHit_BGS", BallHit_BGS);
  r.f("GlassHit_BGS", GlassHit_BGS);
  r.f("CheckPointHit_BGS", CheckPointHit_BGS);
  r.f("CoinHit_BGS", CoinHit_BGS);
  r.f("StarHit_BGS", StarHit_BGS);
  r.f("KeyHit_BGS", KeyHit_BGS);
  r.f("BallRoll_BGS", BallRoll_BGS);
  r.f("moveDirection", moveDirection);
  r.f("isPressed", isPressed);
  r.f("save", save);
  r.f("touchtimestart", touchtimestart);
  r.f("touchtimefinish", touchtimefinish);
  r.f("timedifference", timedifference);
  r.f("gameStart", gameStart);
  r.f("rotatwe", rotatwe);
  r.f("startpos", startpos);
  r.f("currentpos", currentpos);
  r.f("isPlayingSounf", isPlayingSounf);
  r.f("previoushorizontalvalue", previoushorizontalvalue);
  r.f("previousverticalvalue", previousverticalvalue);
  r.f("movepower2", movepower2);
  // CallLater finds its target by such a string, so CheckpointoffText must keep the name that
  // CheckpointText passes.
  r.m("CheckState", &PlayerController::CheckState);
  r.m("BallJump", &PlayerController::BallJump);
  r.m("CheckpointText", &PlayerController::CheckpointText);
  r.m("CheckpointoffText", &PlayerController::CheckpointoffText);
}

void PlayerController::Awake() {
  isPlayingSounf = false;
  ball = this;
  // Set at creation, so the ball can be found through Instance before its Start has run.
  Instance = this;
  Is_OnGround = false;
  // The sources are silenced together with the cleared isPlayingSounf, so the flag and the rolling
  // sound agree from the first physics step.
  for (auto* s : {&BallHit_BGS, &GlassHit_BGS, &CheckPointHit_BGS, &CoinHit_BGS, &StarHit_BGS,
                  &KeyHit_BGS, &BallRoll_BGS})
    Stop(*s);
  checkpointused = false;
}

void PlayerController::Start() {
  myRBody->SetMaxAngularVelocity(m_MaxAngularVelocity);
  CoinsCount = StarsCount = KeysCount = CarsBlastCount = 0;
}

void PlayerController::Update() {
  if (rotatwe) transform().Rotate(Vector3(0, kSpinDegrees, 0));
  if (!gameStart) return;
  float now = engine::Time::time();
  // A press sets the origin and the start time. The held branch below runs in the same frame and
  // yields zero travel and a timedifference of 0, which reopens the push window.
  if (engine::Input::GetMouseButtonDown(0)) {
    startpos = engine::Input::mousePosition();
    touchtimestart = now;
    isPressed = true;
  }
  if (engine::Input::GetMouseButton(0)) {
    currentpos = engine::Input::mousePosition();
    touchtimefinish = now;
    moveDirection = currentpos - startpos;
    timedifference = now - touchtimestart;
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    startpos = currentpos;
    isPressed = false;
    // Without this the last swipe would go on pushing in later physics steps, because
    // timedifference keeps its value after the release.
    moveDirection = Vector3::Zero();
  } else if (!isPressed) {
    // A pointer held beyond the push window lands here: FixedUpdate has cleared isPressed, so the
    // travel just computed above is discarded.
    moveDirection = Vector3::Zero();
  }
}

void PlayerController::FixedUpdate() {
  Rigidbody& body = myRBody.deref();
  // Half the sideways screen travel, the full vertical travel forwards.
  move = Vector3(0.5f * moveDirection.x, 0, moveDirection.y);
  // A swipe of 40 pixels right and 100 up gives move (20, 0, 100) and pushes in each physics step
  // until 0.13 s have passed. Clearing isPressed then makes Update drop the travel until the next
  // press.
  if (timedifference > kPushWindow) {
    isPressed = false;
  } else {
    // The cap comes before the push, so a step may end above it and is trimmed in the next one.
    // Sideways and downward swipes, and no travel at all, fall under the lower cap.
    CapSpeed(body, move.z > 0 ? kForwardSpeedCap : kOtherSpeedCap);
    body.AddForce(Cameraflat(move, Vector3::Up()) * movepower2 * engine::Time::fixedDeltaTime(),
                  ForceMode::Acceleration);
  }

  // The ray starts at the ball's position and reaches 1 unit down, so a ball higher than that
  // above a surface counts as airborne.
  Is_OnGround = engine::Physics::Raycast(transform().position(), Vector3::Down(), kGroundRay);

  float speed = body.velocity().Magnitude();
  if (!Is_OnGround) {
    Stop(BallRoll_BGS);
    isPlayingSounf = false;
  } else if (speed > kRollSoundSpeed) {
    // The flag lets the rolling sound start once instead of restarting in every step. At exactly
    // the threshold speed neither branch runs and the sound stays as it is.
    if (!isPlayingSounf) {
      Play(BallRoll_BGS);
      isPlayingSounf = true;
    }
  } else if (speed < kRollSoundSpeed) {
    Stop(BallRoll_BGS);
    isPlayingSounf = false;
  }
}

Vector3 PlayerController::Cameraflat(Vector3 input, Vector3 localUp) const {
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the world's forward axis stands in, so an upward swipe pushes along +z.
  Vector3 forward = cam ? cam->transform().forward() : Vector3::Forward();
  return Cameraflat(input, localUp, forward);
}

void PlayerController::BallJump() {
  myRBody->AddForce(Vector3::Up() * ForceInY, ForceMode::Acceleration);
}

void PlayerController::BodyKinematic() { myRBody->SetIsKinematic(true); }

void PlayerController::CheckState() {
  // Several hazards can be touched in a row; once the level has failed, later calls change
  // nothing.
  if (StaticVariables::Is_LevelFailed) return;
  GameManager& gm = Manager();
  // After a fail the manager clears the flag again: the shown panel still means "failed".
  if (GameObject* failPanel = gm.LevelFail_UI.get(); failPanel && failPanel->activeSelf()) return;
  uiManager* hud = uiManager::instance.get();
  bool mayContinue = hud ? hud->isNewLevel : true;
  // A continue needs all three: the HUD allows it (a missing HUD does too), a save point has been
  // reached, and the continue is still unused. After save point 1 a first fall therefore goes to
  // ResumeForLife_M; with noSavePoints set it goes to LevelFail_M.
  if (!mayContinue || Savepoints::noSavePoints || checkpointused) {
    StaticVariables::Is_LevelFailed = true;
    StaticVariables::Is_State = false;
    gm.LevelFail_M();
  } else {
    StaticVariables::Is_ResumedAtSavePoint = true;
    StaticVariables::Is_State = true;
    gm.ResumeForLife_M();
  }
}

void PlayerController::CheckpointText() {
  if (engine::Text* t = Manager().MyCheckPointText.get()) t->gameObject().SetActive(true);
  CallLater("CheckpointoffText", kCheckpointTextTime);
}

void PlayerController::CheckpointoffText() {
  // This runs 0.8 s later, so it tolerates a manager that has gone by then, whereas CheckpointText
  // requires one.
  GameManager* gm = GameManager::Instance.get();
  if (engine::Text* t = gm ? gm->MyCheckPointText.get() : nullptr) t->gameObject().SetActive(false);
}

void PlayerController::OnTriggerEnter(engine::Collider* other) {
  if (other) TriggerEntered(other->gameObject());
}

void PlayerController::OnTriggerExit(engine::Collider* other) {
  if (other) TriggerExited(other->gameObject());
}

void PlayerController::OnCollisionEnter(const engine::Collision& c) {
  if (c.gameObject) CollisionEntered(*c.gameObject);
}

// Go by the calls, not the tag names: "Finish" is a fall zone and "Win" is the goal.
void PlayerController::TriggerEntered(GameObject& other) {
  // One chain: the first match wins.
  if (other.CompareTag("Finish")) {
    EnteredFallZone();
  } else if (other.CompareTag("Jump")) {
    BallJump();
  } else if (other.CompareTag("Win")) {
    EnteredGoal(other);
  } else if (other.CompareTag("SaveBall")) {
    Savepoints::noSavePoints = true;
    Savepoints::savepoint1 = Savepoints::savepoint2 = Savepoints::savepoint3 = false;
  } else if (other.CompareTag("SavePoint1") || other.CompareTag("SavePoint2") ||
             other.CompareTag("SavePoint3")) {
    // The tag's last character carries the number, so "SavePoint2" arrives as n = 2.
    EnteredSavePoint(other, TypeCasting::CharToInt(other.tag().back()));
  }

  // Each later row on its own.
  if (other.CompareTag("Coin")) PickedCoin(other);
  // BrokeGlass changes the tag to "Untagged", so the comparisons further down no longer match this
  // object.
  if (other.CompareTag("Glass")) BrokeGlass(other, false);
  if (other.CompareTag("CamLeft")) {
    if (CameraController* cam = CameraController::Instance.get()) cam->rightturn();
  } else if (other.CompareTag("CamRight")) {
    if (CameraController* cam = CameraController::Instance.get()) cam->leftturn();
  }
  if (other.CompareTag("FallingGlassEnter")) BrokeGlass(other, true);
  if (other.CompareTag("KEY")) PickedKey(other);
  if (other.CompareTag("Star")) PickedStar(other);
  if (other.CompareTag("FallingGlassExit") && LevelRuns()) Shake(other, 0.05f, 0.1f, 0.5f);
}

void PlayerController::EnteredFallZone() {
  Play(BallHit_BGS);
  // Touching a fall zone after the goal must not turn a finished level into a failed one.
  if (!StaticVariables::Is_LevelComplete) CheckState();
  Haptic(sdk::haptics::Pattern::Failure);
}

// The goal: the ball stops above it, the save points are cleared and the level completes one
// second later.
void PlayerController::EnteredGoal(GameObject& goal) {
  engine::Transform& at = goal.transform();
  // Made kinematic first, so that gravity and leftover speed don't carry the ball away from the
  // spot it is given below.
  BodyKinematic();
  if (FinishEffect) engine::Instantiate(FinishEffect.get(), at.position(), at.rotation());
  Savepoints::nosaves();
  // Set now and not with the delayed call, so that a fall or a pickup during the waiting second
  // has no effect on the result.
  StaticVariables::Is_LevelComplete = true;
  transform().SetPosition(at.position() + Vector3(0, kJumpUp, 0));
  Manager().CallLater("LevelComplete_M", kLevelCompleteDelay);
  Haptic(sdk::haptics::Pattern::Success);
}

// Save point `n` (1 to 3) becomes the only one set; the first turns the save material green.
void PlayerController::EnteredSavePoint(GameObject& point, int n) {
  engine::Transform& at = point.transform();
  Play(CheckPointHit_BGS);
  if (SaveEffect) engine::Instantiate(SaveEffect.get(), at.position(), at.rotation());
  Haptic(sdk::haptics::Pattern::HeavyImpact);
  // With n = 2 the three flags become false, true, false. Clearing noSavePoints afterwards is what
  // lets CheckState offer a continue.
  Savepoints::savepoint1 = n == 1;
  Savepoints::savepoint2 = n == 2;
  Savepoints::savepoint3 = n == 3;
  Savepoints::noSavePoints = false;
  if (n == 1) {
    if (engine::Material* m = save.get()) m->SetColor(engine::Color(0, 1, 0, 1));
  }
  CheckpointText();
  if (CameraController* cam = CameraController::Instance.get()) cam->SavedPointLength();
}

// A coin counts once (its flag) and only while the level runs; the sound plays regardless.
void PlayerController::PickedCoin(GameObject& coin) {
  Play(CoinHit_BGS);
  // Called before the level test because it also sets the flag: a coin touched after the end is
  // marked as taken too.
  bool counted = FlagCoin(coin);
  if (LevelRuns() && !counted) {
    ++CoinsCount;
    GameManager::LEVELCOINS = CoinsCount;
  }
}

// Glass breaks while the level runs; falling plates also show the glass effect at the plates.
void PlayerController::BrokeGlass(GameObject& glass, bool fallingPlates) {
  Play(GlassHit_BGS);
  if (!LevelRuns()) return;
  if (fallingPlates) Manager().ShowGlassEffectAtPlates();
  // Destruction is not immediate, so the tag is removed first; a further contact before the object
  // goes then finds no matching row.
  glass.SetTag("Untagged");
  engine::Destroy(&glass);
}

// A key counts while the level runs, adds to the stored key total and may complete the level.
void PlayerController::PickedKey(GameObject& key) {
  Play(KeyHit_BGS);
  GameManager& gm = Manager();
  gm.CoinEffect();
  if (LevelRuns()) {
    engine::Destroy(&key);
    ++KeysCount;
    GameManager::LEVELKEYS = KeysCount;
    ShowCount(gm.MyKeysText, GameManager::LEVELKEYS);
    engine::Prefs::SetInt("TotalKeysA",
                          engine::Prefs::GetInt("TotalKeysA") + GameManager::LEVELKEYS);
  }
  // Comes last, when LEVELKEYS already includes this key, and also runs when the level is no
  // longer running.
  gm.CheckLevelComplete();
}

void PlayerController::PickedStar(GameObject& star) {
  Play(StarHit_BGS);
  GameManager& gm = Manager();
  gm.CoinEffect();
  if (LevelRuns()) {
    engine::Destroy(&star);
    ++StarsCount;
    ShowCount(gm.MyStars_Text, StarsCount);
  }
}

void PlayerController::TriggerExited(GameObject& other) {
  if (!other.CompareTag("FallingGlassExit") || !LevelRuns()) return;
  Manager().ShowWoodEffectAtPlates();
  // The piece is hidden by its zero scale and not destroyed, so the object is still there for the
  // shake.
  other.transform().SetLocalScale(Vector3::Zero());
  Shake(other, 0.1f, 0.5f, 0.0f);
}

void PlayerController::CollisionEntered(GameObject& other) {
  if (other.CompareTag("AICars")) {
    Play(BallHit_BGS);
    // Three stages: the hit sound always plays, the glass sound needs a level not completed, and
    // the smash itself needs one that has not failed either.
    if (!StaticVariables::Is_LevelComplete) {
      Play(GlassHit_BGS);
      if (LevelRuns()) {
        GameManager& gm = Manager();
        gm.ShowGlassEffect();
        other.SetTag("Untagged");
        CarsBlastCount += 5;
        GameManager::LEVELCOINS = CarsBlastCount;
        ShowCount(gm.MyCoins_Text, GameManager::LEVELCOINS);
        // The car exists until its destruction is carried out; disabling this component stops its
        // updates in the meantime.
        if (engine::Component* driver = FindByTypeName(other, "wpobstacle")) {
          driver->set_enabled(false);
        }
        engine::Destroy(&other);
      }
    }
  }
  if (other.CompareTag("Hammer")) {
    Play(BallHit_BGS);
    // Hides the ball even after completion, while the gift box below hides it only in a level not
    // yet completed.
    transform().SetLocalScale(Vector3::Zero());
    if (!StaticVariables::Is_LevelComplete) {
      Manager().ShowEffectTwo();
      BodyKinematic();
      CheckState();
    }
    if (GameManager::PresentLevel == 12 && Savepoints::noSavePoints) {
      if (CameraController* cam = CameraController::Instance.get()) cam->SlideView(false, false);
    }
  }
  if (other.CompareTag("GiftBox")) {
    Play(BallHit_BGS);
    if (!StaticVariables::Is_LevelComplete) {
      transform().SetLocalScale(Vector3::Zero());
      Manager().ShowEffectTwo();
      // The body is frozen before CheckState, so the hidden ball doesn't roll on while the fail or
      // continue is handled.
      BodyKinematic();
      CheckState();
    }
  }
}
