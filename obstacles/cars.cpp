/*
 * Drives a car through a list of waypoints, one step per frame, wrapping to the first after the
 * last. A trigger component disables that driving at start and enables it when an object tagged
 * "Player" enters.
 */
#include "obstacles/cars.h"

#include "engine/physics/collider.h"

using engine::Vector3;

REGISTER_COMPONENT(wpobstacle);
REGISTER_COMPONENT(TrigAICars);

// ---- wpobstacle ----

void wpobstacle::Reflect(engine::Reflector& r) {
  r.f("waypoints", waypoints);
  r.f("waypointRadius", waypointRadius);
  r.f("loop", loop);
}

void wpobstacle::Start() {
  _transform = &transform();
  targetwaypoint = 0;
}

void wpobstacle::Update() {
  const int count = static_cast<int>(waypoints.size());
  if (count == 0) {
    engine::Log::Error(gameObject().name() + ": the car has no waypoints to drive");
    return;
  }
  // Guards the indexing below, for instance if the list has become shorter than the current index.
  if (targetwaypoint < 0 || targetwaypoint >= count) {
    engine::Log::Error(gameObject().name() + ": waypoint " + std::to_string(targetwaypoint) +
                       " is not on the path");
    return;
  }
  engine::Transform& car = _transform.deref();
  // At most one waypoint is passed per frame. With three waypoints, reaching index 2 gives 3,
  // which wraps to 0.
  if (Vector3::Distance(car.position(), waypoints[targetwaypoint]->position()) <= waypointRadius) {
    ++targetwaypoint;
    if (targetwaypoint >= count) {
      targetwaypoint = 0;
      // Stops after this frame's step.
      if (!loop) set_enabled(false);
    }
  }
  Vector3 goal = waypoints[targetwaypoint]->position();
  car.SetPosition(Vector3::MoveTowards(car.position(), goal, speed * engine::Time::deltaTime()));
  // Compares squared lengths, so 1e-10 means within 0.00001 units of the last waypoint.
  if ((car.position() - waypoints[count - 1]->position()).SqrMagnitude() < 1e-10f) {
    engine::Log::Info("destination");
  }
}

// ---- TrigAICars ----

void TrigAICars::Reflect(engine::Reflector& r) { r.f("Waypoint_Script", Waypoint_Script); }

void TrigAICars::Start() { Waypoint_Script->set_enabled(false); }

void TrigAICars::Entered(engine::GameObject& other) {
  if (other.CompareTag("Player")) Waypoint_Script->set_enabled(true);
}

void TrigAICars::OnTriggerEnter(engine::Collider* other) {
  if (other) Entered(other->gameObject());
}
