/*
 * Moves a platform along its stops, one position update per physics step. Start places it on stop
 * 0 and aims at stop 1; FixedUpdate follows motionVector until target is reached, then has
 * SetupNextWaypoint choose the next stop, direction and pause. While delayed is set, as it is
 * throughout WaitForDelay, FixedUpdate does nothing. The save and restore hooks copy the leg in
 * progress for IPPlatform's checkpoint code.
 */
#include "puzzlekit/ip_mover.h"

#include "puzzlekit/kit.h"

using engine::Vector3;

REGISTER_COMPONENT(IPMover);

void IPMover::Reflect(engine::Reflector& r) {
  IPPlatform::Reflect(r);
  r.f("pauseAtAllStops", pauseAtAllStops);
  r.f("oneWay", oneWay);
  r.f("stops", stops);
  r.f("stopDelay", stopDelay);
  r.f("speed", speed);
  // IPPlatform stops and restarts the pause by this string, so the name must stay the same in both
  // places.
  r.m("WaitForDelay", &IPMover::WaitForDelay);
}

Vector3 IPMover::StopPosition(int index) const { return stops.at(index)->transform().position(); }

void IPMover::Start() {
  currStop = 0;
  if (stops.empty()) {
    engine::Log::Error("You have not setup any waypoints for this moving object!");
  } else {
    transform().SetPosition(StopPosition(0));
    if (stops.size() >= 2) SetupNextWaypoint();
  }
  if (stops.size() == 1) {
    engine::Log::Warning(
        "This moving object only has 1 waypoint. It must have at least 2 in order to move.");
  }
  IPSwitchableObject::Start();
  StartRoutine("WaitForDelay");
}

// Needs at least two stops, which the callers check: with one, currStop would become -1 and at()
// would throw. With stops 0 to 2 the targets run 1, 2, 1, 0, 1.
void IPMover::SetupNextWaypoint() {
  const int last = static_cast<int>(stops.size()) - 1;
  if (reverse) {
    if (currStop > 0) {
      currStop -= 1;
    } else {
      reverse = false;
      currStop = 1;
      if (!pauseAtAllStops) StartRoutine("WaitForDelay");
    }
  } else if (currStop == last) {
    // A one-way trip switches off here, yet the lines below still aim at the previous stop, so
    // switching it on again sends it back.
    if (oneWay) {
      activated = false;
      finished = true;
    }
    reverse = true;
    currStop -= 1;
    if (!pauseAtAllStops) StartRoutine("WaitForDelay");
  } else {
    currStop += 1;
  }
  target = StopPosition(currStop);
  motionVector = (target - transform().position()).Normalized();
  if (pauseAtAllStops) StartRoutine("WaitForDelay");
}

void IPMover::FixedUpdate() {
  if (kit::Locked("IPMover") || delayed || !activated || stops.size() < 2) return;
  Vector3 next = transform().position() + motionVector * speed * engine::Time::fixedDeltaTime();
  // Never past the stop: an axis that would overshoot lands on the stop's coordinate.
  for (int axis = 0; axis < 3; ++axis) {
    if ((motionVector[axis] > 0 && next[axis] > target[axis]) ||
        (motionVector[axis] < 0 && next[axis] < target[axis]))
      next[axis] = target[axis];
  }
  transform().SetPosition(next);
  if (kit::Arrived(next, target)) SetupNextWaypoint();
}

engine::Routine IPMover::WaitForDelay() {
  delayed = true;
  co_await engine::WaitSeconds{stopDelay};
  delayed = false;
}

void IPMover::SaveMovement() {
  savedPauseAtAllStops = pauseAtAllStops;
  savedOneWay = oneWay;
  savedStopDelay = stopDelay;
  savedSpeed = speed;
  savedReverse = reverse;
  savedCurrStop = currStop;
  savedMotionVector = motionVector;
  savedTarget = target;
  savedFinished = finished;
}

void IPMover::RestoreMovement() {
  pauseAtAllStops = savedPauseAtAllStops;
  stopDelay = savedStopDelay;
  speed = savedSpeed;
  oneWay = savedOneWay;
  // A trip already finished at the save gets back its settings alone; its stop, direction and
  // pause are left as they are.
  if (savedFinished) return;
  if (oneWay) {
    // An unfinished one-way trip starts again from its first stop.
    currStop = 0;
    if (!stops.empty()) {
      transform().SetPosition(StopPosition(0));
      if (stops.size() >= 2) SetupNextWaypoint();
    }
    // Set here rather than read from savedDelayed, so that IPPlatform starts a full pause before
    // the trip.
    delayed = true;
  } else {
    currStop = savedCurrStop;
    motionVector = savedMotionVector;
    target = savedTarget;
    delayed = savedDelayed;
    reverse = savedReverse;
  }
}
