// Cars that stand still until the ball comes near, then drive a path of waypoints; the ball
// smashes a car it runs into (tag "AICars") and switches its driver off first.
#pragma once

#include <vector>

#include "engine/core/engine.h"

// The driver of one car: moves the car's position (never its rotation) from waypoint to
// waypoint at a steady speed in scaled game time.
class wpobstacle : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> waypoints;  // the path, in driving order
  float waypointRadius = 1;  // a waypoint counts as reached within this distance
  bool loop = false;         // after the last waypoint drive on to the first; otherwise stop

  int targetWaypoint() const { return targetwaypoint; }

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  float speed = 3;  // units per second
  int targetwaypoint = 0;
  engine::Ref<engine::Transform> _transform;
};

// A trigger zone that wakes one car's driver when the ball enters it.
class TrigAICars : public engine::Behaviour {
 public:
  engine::Ref<wpobstacle> Waypoint_Script;  // the car this zone wakes

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  // The zone's reaction to an entering object (the physics callback hands over to this).
  void Entered(engine::GameObject& other);
};
