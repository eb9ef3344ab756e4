// A clean world for the level-piece tests: a fresh runtime at 60 frames a second, helpers to run
// to a point of game time, and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "obstacles/steps.h"
#include "tests/support/capture.h"

namespace obstacletest {

using engine::GameObject;
using engine::Quaternion;
using engine::Runtime;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// The scene-set array of a piece holding these objects, in order.
inline obstacles::Targets Refs(const std::vector<GameObject*>& objects) {
  return {objects.begin(), objects.end()};
}

class PiecesTest : public ::testing::Test {
 public:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }

  // ---- also used by fixtures of their own ----

  // An object at a local position, optionally under a parent.
  static GameObject* Make(const std::string& name, Vector3 local = {},
                          GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPosition(local);
    return g;
  }

  // Runs frames until the scaled clock has reached `t` seconds (components start in frame 1).
  static void RunTo(double t) {
    while (engine::Time::time() < t - 1e-6) Runtime::Get().Tick(kFrame);
  }
  static double Now() { return Runtime::Get().time().time; }

  // Runs `seconds` of real time at time scale 0.
  static void Paused(float seconds) {
    engine::Time::SetTimeScale(0);
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) Runtime::Get().Tick(kFrame);
    engine::Time::SetTimeScale(1);
  }

  // Degrees between a rotation and the one of the given Euler angles.
  static float AngleTo(Quaternion q, Vector3 euler) {
    return Quaternion::Angle(q, Quaternion::Euler(euler));
  }

 protected:
  bool LoggedError(const std::string& part) const { return errors_.Contains(part); }

  testsupport::LoggedLines errors_;
};

}  // namespace obstacletest
