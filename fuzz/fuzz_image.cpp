// Image decoding of downloaded bytes, with limits small enough that every input stays fast.
#include <cstdint>
#include <span>

#include "engine/render/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Texture2D t;
  engine::ImageLimits limits{1u << 20, 1024 * 1024};
  if (engine::DecodeImage(std::span(data, size), t, nullptr, limits)) {
    if (t.pixels().size() != static_cast<size_t>(t.width()) * t.height() * 4) __builtin_trap();
  }
  return 0;
}
