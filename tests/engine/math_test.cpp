/*
 * Checks the engine's rotations and scalar helpers against worked values, so a change of sign,
 * axis order or wrapping shows up as a failed row. Angles are in degrees. The tests share only the
 * tolerance below and keep no state, so their order does not matter.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/support/expect_vector.h"

using namespace engine;

namespace {

using testsupport::ExpectNear;
constexpr float kTol = 1e-4f;
}  // namespace

TEST(Math, EulerRotatesVectorsAsTabled) {
  struct Case {
    Vector3 euler, in, out;
  } cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // positive turn about y: +z towards +x
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
      // z first, then x, then y
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
  };
  for (auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out, kTol);
}

// TurnAbout takes the half angle prepared by Half and must give exactly what Euler gives for a
// vector with one non-zero axis. Comparing bit patterns instead of floats also tells -0.0 from
// 0.0, which == would treat as equal.
TEST(Math, TurnAboutOneAxisIsEulerBitForBit) {
  std::vector<float> angles = {0.0f, -0.0f, 1e-30f, -1e-30f, 90, -90, 180, -180, 270, 360, 1e6f};
  for (float a = -725; a < 725; a += 0.37f) angles.push_back(a);
  auto bits = [](Quaternion q) {
    return std::vector<uint32_t>{std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                                 std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)};
  };
  for (float a : angles) {
    for (int axis = 0; axis < 3; ++axis) {
      Vector3 e;
      e[axis] = a;
      EXPECT_EQ(bits(Quaternion::TurnAbout(axis, Quaternion::Half(a))), bits(Quaternion::Euler(e)))
          << "axis " << axis << " angle " << a;
    }
  }
}

TEST(Math, EulerAnglesReadBackIn0To360) {
  struct Case {
    Vector3 set, read;
  } cases[] = {
      {{0, -85, 0}, {0, 275, 0}}, {{-30, 0, 0}, {330, 0, 0}}, {{10, 20, 30}, {10, 20, 30}},
      {{0, 0, -90}, {0, 0, 270}}, {{0, 360, 0}, {0, 0, 0}},   {{0, 450, 0}, {0, 90, 0}},
  };
  // Reading back goes through inverse trigonometry in float, hence a wider tolerance than kTol.
  // Negative angles come back a full turn higher: -85 reads as 275, and 450 as 90.
  for (auto& c : cases) ExpectNear(Quaternion::Euler(c.set).EulerAngles(), c.read, 2e-3f);
}

TEST(Math, LookRotationAngleAxisAndSlerp) {
  ExpectNear(Quaternion::LookRotation({1, 0, 0}).EulerAngles(), {0, 90, 0}, 1e-3f);
  ExpectNear(Quaternion::LookRotation({0, 0, -1}).EulerAngles(), {0, 180, 0}, 1e-3f);
  ExpectNear(Quaternion::AngleAxis(90, {0, 1, 0}) * Vector3{0, 0, 1}, {1, 0, 0}, kTol);
  Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  ExpectNear(half.EulerAngles(), {0, 45, 0}, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 60, 0)), 60, 1e-2f);
}

TEST(Math, ScalarHelpers) {
  EXPECT_FLOAT_EQ(math::Repeat(-1, 360), 359);
  EXPECT_FLOAT_EQ(math::Repeat(725, 360), 5);
  // PingPong runs up to the length and back: 3 is one past 2, so 1; 5 has finished a cycle of 4,
  // so 1 again.
  EXPECT_FLOAT_EQ(math::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(math::PingPong(5, 2), 1);
  EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(math::Clamp(5.f, 0.f, 3.f), 3);
  // The factor 2 is clamped to 1, so the result stops at the end value.
  EXPECT_FLOAT_EQ(math::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(math::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(math::MoveTowards(9, 10, 3), 10);
  // Critically damped smoothing approaches without overshoot and stops at the target.
  float v = 0, x = 0;
  // 600 steps of 1/60 s make ten seconds, far beyond the 0.3 s smoothing time. v carries the speed
  // from one call to the next.
  for (int i = 0; i < 600; ++i) {
    x = math::SmoothDamp(x, 10, v, 0.3f, 1 / 60.f);
    ASSERT_LE(x, 10.f);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  ExpectNear(Vector3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, kTol);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4f);
}
