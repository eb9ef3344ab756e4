#include "engine/render/image_decode.h"

#include <climits>
#include <cstring>
#include <vector>

// The one place that compiles the image decoder. Static, so no other copy can clash with it;
// only the two formats the game's images come in.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {

namespace {
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}
}  // namespace

bool DecodeImage(std::span<const uint8_t> bytes, Texture2D& out, std::string* error,
                 const ImageLimits& limits) {
  if (bytes.empty()) return Fail(error, "empty image data");
  if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
    return Fail(error,
                "image data of " + std::to_string(bytes.size()) + " bytes is over the limit");
  }
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
    return Fail(error, std::string("not a PNG or JPEG image (") + stbi_failure_reason() + ")");
  }
  if (w <= 0 || h <= 0) return Fail(error, "image has no pixels");
  if (static_cast<int64_t>(w) * h > limits.maxPixels) {
    return Fail(error, "image of " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels is over the limit");
  }
  stbi_uc* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
  if (!px) return Fail(error, std::string("cannot decode image (") + stbi_failure_reason() + ")");
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::memcpy(rgba.data(), px, rgba.size());
  stbi_image_free(px);
  out.Assign(w, h, std::move(rgba));
  return true;
}

}  // namespace engine
