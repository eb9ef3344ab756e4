// The player's ball: turns a short swipe of the primary pointer into a push along the camera's
// heading, caps the speed, checks the ground, plays the rolling sound, and reacts to every tagged
// level piece it touches (pickups, save points, the goal, fall zones, hazards, camera turns,
// breakable plates). The fail-or-continue decision `CheckState` lives here.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class Rigidbody;
class AudioSource;
class Material;
}  // namespace engine

class PlayerController : public engine::Behaviour {
 public:
  // ---- process-wide state ----
  static inline engine::Ref<PlayerController> Instance;  // the ball; set at its creation
  static inline int CoinsCount = 0;
  static inline int StarsCount = 0;
  static inline int KeysCount = 0;
  static inline int CarsBlastCount = 0;    // 5 per car smashed in this level
  static inline bool Is_OnGround = false;  // the ground ray hit in the last physics step

  // Only the first this many seconds of a touch push the ball.
  static constexpr float kPushWindow = 0.13f;
  // Speed caps applied before the push: upward swipes, everything else.
  static constexpr float kForwardSpeedCap = 32.0f;
  static constexpr float kOtherSpeedCap = 5.0f;
  static constexpr float kRollSoundSpeed = 2.6f;

  // ---- fields ----
  engine::Ref<PlayerController> ball;  // itself
  engine::Vector3 move;                // push of the current physics step
  bool checkpointused = false;         // the continue at a save point was used in this level
  engine::Ref<engine::Rigidbody> myRBody;
  float ForceInY = 0;  // jump-pad strength
  float m_MaxAngularVelocity = 10;
  engine::Ref<engine::GameObject> SaveEffect, FinishEffect;
  engine::Ref<engine::AudioSource> BallHit_BGS, GlassHit_BGS, CheckPointHit_BGS, CoinHit_BGS,
      StarHit_BGS, KeyHit_BGS, BallRoll_BGS;
  engine::Vector3 moveDirection;  // pointer travel since the press, in pixels
  bool isPressed = false;
  engine::Ref<engine::Material> save;  // turns green at save point 1
  float touchtimestart = 0, touchtimefinish = 0, timedifference = 0;
  bool gameStart = false;  // pointer input is read
  bool rotatwe = false;    // spins for the ball shop
  engine::Vector3 startpos, currentpos;
  bool isPlayingSounf = false;
  int previoushorizontalvalue = 0, previousverticalvalue = 0;  // the joystick's last directions
  float movepower2 = 0;                                        // push strength

  // ---- operations ----
  // Fail or continue: fails the level, or offers the continue at the last save point.
  void CheckState();
  void BallJump();
  // Shows the save-point caption and hides it again after 0.8 s.
  void CheckpointText();
  void CheckpointoffText();
  // `input` turned into the main camera's ground frame: z along its flattened forward, x along
  // its right.
  engine::Vector3 Cameraflat(engine::Vector3 input, engine::Vector3 localUp) const;
  static engine::Vector3 Cameraflat(engine::Vector3 input, engine::Vector3 localUp,
                                    engine::Vector3 cameraForward);

  // The contact tables, by the other object (the physics callbacks hand over to these).
  void TriggerEntered(engine::GameObject& other);
  void TriggerExited(engine::GameObject& other);
  void CollisionEntered(engine::GameObject& other);

  // The statics by field name, for the runner's state line.
  static void ReflectStatics(engine::Reflector& r);
  // Tests only: the statics back to their start values.
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& c) override;

 private:
  void BodyKinematic();
  // The rows of the trigger table.
  void EnteredFallZone();
  void EnteredGoal(engine::GameObject& goal);
  void EnteredSavePoint(engine::GameObject& point, int n);
  void PickedCoin(engine::GameObject& coin);
  void BrokeGlass(engine::GameObject& glass, bool fallingPlates);
  void PickedKey(engine::GameObject& key);
  void PickedStar(engine::GameObject& star);
};
