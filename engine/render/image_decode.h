// Decoding of PNG and JPEG bytes into a texture's RGBA8 pixels, within size limits, so that an
// image from the network or a file can never make us allocate without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace engine {

struct ImageLimits {
  size_t maxBytes = 16u << 20;      // encoded size
  int64_t maxPixels = 4096 * 4096;  // width x height
};

// Fills `out` with the decoded image (top row first). On failure `out` is unchanged and
// `error` (if given) says why.
bool DecodeImage(std::span<const uint8_t> bytes, Texture2D& out, std::string* error = nullptr,
                 const ImageLimits& limits = {});

}  // namespace engine
