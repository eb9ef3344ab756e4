// The tween facility: moves, rotations and scales of scene objects, numbers handed to a method
// by name, audio volumes, punches and shakes, each requested as a table of named arguments
// (tween_args.h) and advanced once a frame after the routines, in the game's scaled time.
//
// Keys: "x", "y", "z" (single axes; the others keep the value they have when the tween
// starts), "position" (the whole vector of a move), "time" (seconds, default 1), "delay"
// (seconds, default 0), "easetype" (default easeOutExpo), "looptype" (default none), "islocal"
// (default false: world space; scale is always the local scale), "from" and "to" (value
// tweens), "onupdate" (value tweens: called by name with the current value each frame, the last
// call with exactly "to"), "oncomplete" (called by name at the end, on "oncompletetarget" when
// given, else on the tweened object), "audiosource" and "volume" (audio tweens).
//
// Timing: a tween's delay and time count on the scaled clock from the moment of the request (a
// request made during a frame gets none of that frame's time). It waits its delay, then takes
// the current values as its start and reaches the target after its time (0: at once). While
// the time scale is 0 nothing starts or advances. Tweens run whether or not their object is
// active. A looping or ping-pong tween never ends, so it never calls "oncomplete".
// Conflicts: a tween other than a value tween that starts on an object already running one of
// the same kind (move, rotate, scale, punch, shake, audio per source) replaces it - the replaced
// one never calls its "oncomplete" - unless all its arguments are identical, in which case the new
// one is dropped. Rotations take the shorter arc. A tween dies with its object.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/tween/tween_args.h"

namespace engine {

class GameObject;

// Requests. An empty target raises ScriptError (the caller's step stops with an error line).
class Tween {
 public:
  // Moves to the given axes or "position".
  static void MoveTo(GameObject* target, const TweenArgs& args);
  // Puts the object at the given axes or "position" at once and moves it back to where it was.
  static void MoveFrom(GameObject* target, const TweenArgs& args);
  // Moves by the given amounts.
  static void MoveBy(GameObject* target, const TweenArgs& args);
  // Turns to the given Euler angles along the shorter arc.
  static void RotateTo(GameObject* target, const TweenArgs& args);
  // Turns the object to the given angles at once and back to its angles over the time, the
  // whole way from the given numbers (a "z" of 1000 spins almost three turns back).
  static void RotateFrom(GameObject* target, const TweenArgs& args);
  static void ScaleTo(GameObject* target, const TweenArgs& args);
  // Sets the given scale axes at once and scales back to the values they had.
  static void ScaleFrom(GameObject* target, const TweenArgs& args);
  // Adds the given amounts to the scale.
  static void ScaleAdd(GameObject* target, const TweenArgs& args);
  // A number from "from" (fixed now) to "to", handed to "onupdate" on the target each frame.
  static void ValueTo(GameObject* target, const TweenArgs& args);
  // The volume of "audiosource" (else the target's own audio source) to "volume".
  static void AudioTo(GameObject* target, const TweenArgs& args);
  // A jolt of the given size added to the scale, wobbling back to the scale it had.
  static void PunchScale(GameObject* target, const TweenArgs& args);
  // Random offsets within the given amounts, shrinking over the time, ending where it started.
  static void ShakePosition(GameObject* target, const TweenArgs& args);
  // Ends every tween of the object at once (waiting ones too), leaving the values where they
  // are; none of them completes.
  static void Stop(GameObject* target);
  // Tweens of the object that wait or run.
  static int Count(GameObject* target);
};

// The frame driver of the tweens; registers itself with the runtime on first use.
class TweenSystem final : public EngineSystem {
 public:
  static TweenSystem& Get();

  void AfterRoutines(float dt) override;
  void OnDestroyed(Object* o) override;
  void OnReset() override;

  // Tweens held (waiting, running, and ended ones not yet swept).
  size_t size() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  TweenSystem();
  ~TweenSystem() override;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
