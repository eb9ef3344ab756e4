// The save-point registry of the game scene: finds the level's start object and its three save
// points by tag, keeps which save point the ball passed last (process-wide, so a reload of the
// game scene still knows it), and places the ball at the right one when the level starts.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

class Savepoints : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;  // the ball, found by tag "Player" at creation

  // The save point of that number was the last one passed.
  static inline bool savepoint1 = false;
  static inline bool savepoint2 = false;
  static inline bool savepoint3 = false;
  // No save point is active (the ball passed the start object since the last save point).
  static inline bool noSavePoints = false;
  // The level's save points ("SavePoint1".."SavePoint3") and its start object ("SaveBall").
  static inline engine::Ref<engine::GameObject> savePointObj1, savePointObj2, savePointObj3;
  static inline engine::Ref<engine::GameObject> savePointObj;

  // All four flags false.
  static void nosaves();
  // The save-point reset: the three flags false and noSavePoints true.
  static void ResetToStart();
  // The save point the flags select (1, then 2, then 3), or nullptr when none is set.
  static engine::GameObject* ActiveSavePoint();

  // The start placement: to the start object with no save point flag set; to the one save point
  // set; where the scene put it with two or three set; nothing more when noSavePoints is set.
  void AfterStar();

  static void ReflectStatics(engine::Reflector& r);
  static nlohmann::json DumpStatics();
  // Tests only.
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};
