// The process-wide random source. The runner seeds it from the scenario (`seed`), so every run
// of a scenario draws the same numbers; code that would seed a generator from the clock draws
// its seed here instead. Main thread only.
#pragma once

#include <cstdint>

namespace engine::Random {

void InitState(uint32_t seed);
// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Uniform in [min, max].
float Range(float min, float max);
// Uniform in [0, 1].
float value();
// A seed for a generator of its own (in place of one taken from the clock).
uint32_t NextSeed();

}  // namespace engine::Random
