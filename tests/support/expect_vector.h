// Vector comparison within a tolerance, naming the vector read when a component is off.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/math.h"

namespace testsupport {

inline void ExpectNear(engine::Vector3 got, engine::Vector3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << "got " << engine::ToString(got);
  EXPECT_NEAR(got.y, want.y, eps) << "got " << engine::ToString(got);
  EXPECT_NEAR(got.z, want.z, eps) << "got " << engine::ToString(got);
}

}  // namespace testsupport
