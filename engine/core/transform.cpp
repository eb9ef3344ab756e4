/*
 * Keeps each transform's pose relative to its parent and derives world poses by walking up the
 * parent chain on every read, so no world value is cached. World setters convert through the
 * parent and end in the local setters, whose Touch bumps the version and puts a follow-tagged
 * transform on one shared changed list. Moving a parent touches the parent alone, so whoever takes
 * the list must account for descendants itself. The list has no lock, so calls that change
 * followed transforms must not overlap between threads.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <sstream>

#include "engine/core/runtime.h"

namespace engine {

namespace {
// An axis with zero scale gives 0 instead of infinity or NaN: (4, 6, 8) over (2, 0, 4) is (2, 0,
// 2).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Followed transforms changed since the follower last took the list, in order of change.
std::vector<Transform*>& ChangedList() {
  // Never freed, so a transform destroyed during static destruction can still remove itself.
  static auto* list = new std::vector<Transform*>();
  return *list;
}

}  // namespace

Transform::~Transform() {
  // The list holds raw pointers. Once TakeChanged has cleared the flag, nothing removes this one
  // from the taker's vector, so the taker must use it before the transform dies.
  if (listed_) std::erase(ChangedList(), this);
}

void Transform::List() {
  listed_ = true;
  ChangedList().push_back(this);
}

void Transform::TakeChanged(std::vector<Transform*>& out) {
  out.clear();
  // The swap also leaves the emptied buffer of `out` for the next round of changes.
  std::swap(out, ChangedList());
  for (Transform* t : out) t->listed_ = false;
}

// The position and rotation helpers need a non-null parent; the inline accessors test for it
// first.
Vector3 Transform::PositionBelowParent() const { return parent_->TransformPoint(localPosition_); }

void Transform::SetPositionBelowParent(Vector3 p) {
  SetLocalPosition(parent_->InverseTransformPoint(p));
}

Quaternion Transform::RotationBelowParent() const { return parent_->rotation() * localRotation_; }

void Transform::SetRotationBelowParent(Quaternion q) {
  SetLocalRotation(Quaternion::Inverse(parent_->rotation()) * q);
}

// Multiplies per axis and ignores rotation, so it is approximate when a rotated child sits below
// an unevenly scaled parent.
Vector3 Transform::ScaleBelowParent() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

// Scale, then rotate, then move: at position (1, 0, 0) with scale 2 and no rotation, a root maps
// (3, 0, 0) to (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, outermost ancestor first.
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  Vector3 local = parent_ ? parent_->InverseTransformPoint(w) : w;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (local - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Translate(Vector3 v, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target within a millionth of a unit gives no usable direction, so the rotation stays.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Checked before anything changes, so a throw leaves the tree intact. Passing the transform
  // itself is caught too.
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) throw ScriptError("SetParent: a transform cannot become its own descendant");
  }
  GameObject& go = gameObject();
  // The active state and world pose must be read while the old parent is still linked.
  bool wasActive = go.activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    go.scene_ = parent_->gameObject().scene_;
  }
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    // Written straight to the fields, so it normalizes here, and the single Touch below covers the
    // whole change.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * wr).Normalized() : wr;
    localScale_ = parent_ ? SafeDivide(ws, parent_->lossyScale()) : ws;
  }
  Touch();
  // Comes last so that activation sees the finished tree and pose.
  if (go.activeInHierarchy() != wasActive) Runtime::Get().ApplyActivation(&go, wasActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    throw ScriptError("Transform child out of bounds: index " + std::to_string(index) + " of " +
                      std::to_string(children_.size()) + " on '" + gameObject().name() + "'");
  }
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
  std::stringstream ss(path);
  std::string part;
  const Transform* cur = this;
  while (std::getline(ss, part, '/')) {
    const Transform* next = nullptr;
    // Takes the first child with the name and never backtracks: if the first "a" has no "b", "a/b"
    // fails even when a second "a" has one. An empty path returns this transform.
    for (Transform* c : cur->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the index counts the remaining siblings: in [a, b, c], moving a
  // to 5 clamps to 2 and gives [b, c, a].
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::Reflect(Reflector& r) {
  r.f("localPosition", localPosition_);
  r.f("localRotation", localRotation_);
  r.f("localScale", localScale_);
}

REGISTER_COMPONENT(Transform);

}  // namespace engine
