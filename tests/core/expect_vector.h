// Vector comparison for the game-core tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/math.h"

// Each axis is checked by itself, so a failure names the wrong one and prints the whole vector.
inline void ExpectNear(engine::Vector3 got, engine::Vector3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << engine::ToString(got);
  EXPECT_NEAR(got.y, want.y, eps) << engine::ToString(got);
  EXPECT_NEAR(got.z, want.z, eps) << engine::ToString(got);
}
