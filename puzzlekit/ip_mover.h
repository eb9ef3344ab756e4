// A platform that travels a list of waypoints at a set speed: back and forth (pausing at both
// ends, or at every stop), or once from the first stop to the last, where it switches itself
// off. It moves only while switched on and the kit is unlocked; its movement is part of the
// checkpoint state. It can carry the kit ball.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "puzzlekit/ip_platform.h"

class IPMover : public IPPlatform {
 public:
  bool pauseAtAllStops = false;
  bool oneWay = false;
  std::vector<engine::Ref<engine::GameObject>> stops;
  float stopDelay = 1;
  float speed = 2;

  bool reverse = false;
  int currStop = 0;
  engine::Vector3 motionVector;
  engine::Vector3 target;
  bool finished = false;

  void Start() override;
  void FixedUpdate() override;
  engine::Routine WaitForDelay();

  // Scene data: "activated", "attachPlayer", "pauseAtAllStops", "oneWay", "stops", "stopDelay",
  // "speed"; by name: the switch operations and the routine "WaitForDelay".
  void Reflect(engine::Reflector& r) override;

 protected:
  void SaveMovement() override;
  void RestoreMovement() override;

 private:
  void SetupNextWaypoint();
  engine::Vector3 StopPosition(int index) const;

  bool savedPauseAtAllStops = false;
  bool savedOneWay = false;
  float savedStopDelay = 0;
  float savedSpeed = 0;
  bool savedReverse = false;
  int savedCurrStop = 0;
  engine::Vector3 savedMotionVector;
  engine::Vector3 savedTarget;
  bool savedFinished = false;
};
