/*
 * Lays out UI elements by converting between anchored positions and Transform local positions.
 * Sizes come from rect(), which climbs through the parents as far as a root canvas; live positions
 * are kept only in the Transform and worked back through AnchorReference. A position loaded from
 * scene data waits in anchored_ until Sync writes it, which is why anchoredPosition and
 * GetWorldCorners call Sync first.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpXY(Vector2 a, Vector2 b, Vector2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
// Positive when b lies counter-clockwise from a, with y up.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

Canvas* RectTransform::rootCanvasHere() const {
  Canvas* c = GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

Rect RectTransform::ParentRect() const {
  Transform* p = transform().parent();
  if (!p) return {};
  RectTransform* prt = p->gameObject().GetComponent<RectTransform>();
  return prt ? prt->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  // The pivot picks a point between the anchors. For a parent running from -500 to 500 with
  // anchors 0.25 and 0.75, pivot 0 gives x = -250 and pivot 1 gives 250.
  return pr.min() + Mul(pr.size(), LerpXY(anchorMin_, anchorMax_, pivot_));
}

Rect RectTransform::rect() const {
  Vector2 size;
  if (Canvas* c = rootCanvasHere()) {
    size = c->size();
  } else {
    // sizeDelta is added to the anchored span: a 1000 wide parent, anchors 0.25 and 0.75 and a
    // delta of 20 give 520. With equal anchors the delta is the whole size.
    size = Mul(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
  }
  // The origin is the pivot, so with pivot 0.5 and width 200 x starts at -100.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Sync() const {
  if (!anchored_.pending) return;
  anchored_.pending = false;
  if (rootCanvasHere()) return;  // the canvas places itself
  Vector3 lp = transform().localPosition();
  Vector2 ref = AnchorReference();
  transform().SetLocalPosition({ref.x + anchored_.value.x, ref.y + anchored_.value.y, lp.z});
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  Vector3 lp = transform().localPosition();
  return Vector2{lp.x, lp.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  // An explicit position replaces a loaded one still waiting, which Sync would otherwise write
  // over it later.
  anchored_.pending = false;
  Vector3 lp = transform().localPosition();
  Vector2 ref = AnchorReference();
  transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
}

void RectTransform::SetAnchorMin(Vector2 v) {
  // Read before the anchor changes, because the position is measured from the anchors. Writing it
  // back keeps the offset, so the element itself may move within its parent.
  Vector2 ap = anchoredPosition();
  anchorMin_ = v;
  SetAnchoredPosition(ap);
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Vector2 ap = anchoredPosition();
  anchorMax_ = v;
  SetAnchoredPosition(ap);
}

void RectTransform::SetPivot(Vector2 v) {
  Vector2 ap = anchoredPosition();
  pivot_ = v;
  SetAnchoredPosition(ap);
}

// Solves rect() for the delta: width 300 in a 1000 wide parent with anchors 0.25 and 0.75 stores
// -200.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 parent = ParentRect().size();
  if (axis == Axis::Horizontal) {
    sizeDelta_.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
  } else {
    sizeDelta_.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
  }
}

// Corners go round from lower left to upper left, upper right and lower right in local space.
// RectangleContainsScreenPoint needs neighbours in this order.
void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Sync();
  Rect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

void RectTransform::Awake() { Sync(); }

void RectTransform::Reflect(Reflector& r) {
  // Dumps and clones see the live anchored position; a loaded value waits to be applied.
  if (!anchored_.pending && state().awoken) anchored_.value = anchoredPosition();
  r.f("anchorMin", anchorMin_);
  r.f("anchorMax", anchorMax_);
  r.f("pivot", pivot_);
  r.f("sizeDelta", sizeDelta_);
  r.f("anchoredPosition", anchored_);
}

REGISTER_COMPONENT(RectTransform);

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp, const void*,
                                        Vector2* localPoint) {
  if (!rect) return false;
  const Transform& t = rect->transform();
  // The element's plane along the view direction (+z): the line through (sx, sy, z).
  Vector3 p0 = t.InverseTransformPoint({sp.x, sp.y, 0});
  Vector3 p1 = t.InverseTransformPoint({sp.x, sp.y, 1});
  Vector3 d = p1 - p0;
  // The element is seen edge-on, so the line has no single crossing with its plane.
  if (std::fabs(d.z) < 1e-9f) return false;
  // The element lies at local z = 0: with p0.z = 4 and d.z = 0.5, s is -8.
  float s = -p0.z / d.z;
  Vector3 hit = p0 + d * s;
  if (localPoint) *localPoint = {hit.x, hit.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp, const void*) {
  if (!rect) return false;
  Vector3 c[4];
  rect->GetWorldCorners(c);
  Vector2 q[4];
  for (int i = 0; i < 4; ++i) q[i] = {c[i].x, c[i].y};
  // Twice the signed area: an element squeezed to nothing catches nothing.
  float area = Cross(q[1] - q[0], q[2] - q[0]) + Cross(q[2] - q[0], q[3] - q[0]);
  if (std::fabs(area) < 1e-6f) return false;
  // A mirrored element winds the other way, so the sign makes one test fit both windings.
  float sign = area > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i) {
    Vector2 a = q[i], b = q[(i + 1) % 4];
    // The point must lie on the inner side of all four edges; a point exactly on an edge gives 0
    // and counts as inside.
    if (Cross(b - a, sp - a) * sign < 0) return false;
  }
  return true;
}

}  // namespace RectTransformUtility

}  // namespace engine
