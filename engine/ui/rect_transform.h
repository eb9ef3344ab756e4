// Rect transforms: the rectangle of a UI element, laid out inside its parent's rectangle by
// anchors, a pivot, an anchored position and a size delta. It sits beside the object's Transform,
// which stays the truth for position, rotation and scale: the local position is the pivot's
// place in the parent, and the anchored position is read from and written to it. So tweens and
// code that move the Transform (world or local) and code that sets anchored positions agree.
//
// Under a screen-space canvas (canvas.h) world units are screen pixels.
//
// Rect of an element (local units, relative to its pivot):
//   size = parentSize × (anchorMax − anchorMin) + sizeDelta
// Local position = parentRect.min + parentRect.size × lerp(anchorMin, anchorMax, pivot)
//                  + anchoredPosition.
// Scene data: "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition" (defaults
// (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (100, 100), (0, 0)). A loaded anchored position sets the
// local x and y at the first use of the element (at the latest when it awakes).
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/math/rect.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  // Changing anchors or pivot keeps the anchored position (the element may move).
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);

  // This element's rectangle in its own local units, relative to its pivot.
  Rect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;

  // The element's own canvas component when it is a root canvas, else nullptr.
  Canvas* rootCanvasHere() const;

  void Awake() override;
  void Reflect(Reflector& r) override;

  // Scene-data anchored position: applied to the Transform when it was loaded.
  struct AnchoredField {
    Vector2 value;
    bool pending = false;
  };

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  void Sync() const;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable AnchoredField anchored_;
};

template <>
struct FieldCodec<RectTransform::AnchoredField> {
  static void Load(const json& j, RectTransform::AnchoredField& v, LoadContext& ctx) {
    FieldCodec<Vector2>::Load(j, v.value, ctx);
    v.pending = true;
  }
  static json Dump(const RectTransform::AnchoredField& v) {
    return FieldCodec<Vector2>::Dump(v.value);
  }
  static void Remap(RectTransform::AnchoredField&, const RemapContext&) {}
};

// Screen-space helpers for rect transforms (screen-space canvases: world units are pixels).
namespace RectTransformUtility {
// The point of the element's plane under a screen point, in the element's local units (relative
// to its pivot). False when the element is seen edge-on. `camera` is for camera canvases and is
// unused by screen-space canvases (pass nullptr).
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                        const void* camera, Vector2* localPoint);
// True when the screen point lies inside the element's rectangle as it appears on the screen;
// an element of no area (scaled to zero) contains nothing.
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                  const void* camera = nullptr);
}  // namespace RectTransformUtility

}  // namespace engine
