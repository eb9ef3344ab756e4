// Screen-space canvases: the root of a UI tree. A root canvas covers the screen: its rectangle is
// the screen size divided by the scale factor, and its Transform is placed at the screen's
// centre with that scale, so the world units of everything under it are screen pixels.
//
// Scale factor (scale with screen size): 2 ^ lerp(log2(screenW / refW), log2(screenH / refH),
// matchWidthOrHeight), reference resolution 1080 x 1920 unless the scene sets another.
// Canvases of higher `sortingOrder` are drawn (and hit) above the others.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Canvas final : public Behaviour {
 public:
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }

  // No canvas above it in the hierarchy.
  bool isRootCanvas() const;
  float scaleFactor() const;
  // The root canvas's rectangle size in canvas units.
  Vector2 size() const;
  // Re-reads the screen size; when it changed, every element below keeps its anchored position.
  void Refresh();

  // Enabled root canvases on active objects, lowest sorting order first (stable).
  static std::vector<Canvas*> RootCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Scene data: "referenceResolution", "matchWidthOrHeight", "sortingOrder".
  void Reflect(Reflector& r) override;

 private:
  void Compute(float* scale, Vector2* size) const;
  Vector2 referenceResolution_{1080, 1920};
  float match_ = 0;
  int sortingOrder_ = 0;
  mutable bool applied_ = false;
  mutable Vector2 appliedSize_;
  mutable float appliedScale_ = 1;
};

}  // namespace engine
