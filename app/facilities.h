// What the runner needs of facilities that are not part of this build yet, as slots that the
// facility's wiring fills (runner.cpp falls back where a slot is empty):
//   - physics: `place` moves the rigid body with its object and zeroes its velocity; `probe`
//     shows the body's velocity. Until rigid bodies exist, `place` moves the transform only.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/gameobject.h"
#include "engine/math/math.h"

namespace app {

struct Facilities {
  // Places the object's rigid body at `position` with zero velocity; false when it has none.
  std::function<bool(engine::GameObject&, engine::Vector3 position)> placeBody;
  // The velocity of the object's rigid body; nullopt when it has none.
  std::function<std::optional<engine::Vector3>(engine::GameObject&)> bodyVelocity;
};

// The slots in use (filled at start-up by whatever is linked in).
Facilities& Wired();

}  // namespace app
