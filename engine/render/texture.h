// A texture: size and RGBA8 pixels (a model; nothing is drawn here).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Texture2D : public Asset {
 public:
  Texture2D() = default;
  Texture2D(int width, int height) : width_(width), height_(height) {
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // Row-major RGBA8, top row first.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  void Assign(int width, int height, std::vector<uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
