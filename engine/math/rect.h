// An axis-aligned rectangle (x, y is the minimum corner): UI rects, sprite areas, screen zones.
// Scene data writes it as [x, y, width, height].
#pragma once

#include "engine/core/reflect.h"
#include "engine/math/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const Rect&) const = default;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included; a rect of negative size contains nothing.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

template <>
struct FieldCodec<Rect> {
  static void Load(const json& j, Rect& v, LoadContext&) {
    LoadFloats(j, &v.x, 4, "[x, y, width, height]");
  }
  static json Dump(const Rect& v) { return json::array({v.x, v.y, v.width, v.height}); }
  static void Remap(Rect&, const RemapContext&) {}
};

}  // namespace engine
