/*
 * Draws all advance one shared engine, so adding, removing or reordering a call changes the
 * results that follow.
 */
#include "engine/core/random.h"

#include <random>

namespace engine::Random {

namespace {
std::mt19937& Gen() {
  static std::mt19937 g(1);
  return g;
}
}  // namespace

void InitState(uint32_t seed) { Gen().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
  // An empty range returns before drawing, leaving the sequence untouched.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Drawn by hand: the distributions of the standard library differ between implementations.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t r = (static_cast<uint64_t>(Gen()()) << 32) | Gen()();
  // For Range(-2, 3) the span is 5, so r = 13 gives -2 + 3 = 1.
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Range(float min, float max) { return min + (max - min) * value(); }

float value() { return static_cast<float>(Gen()() / 4294967295.0); }

uint32_t NextSeed() { return Gen()(); }

}  // namespace engine::Random
