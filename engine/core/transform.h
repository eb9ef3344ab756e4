// Position, rotation and scale of a game object, relative to its parent.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() { state().isTransform = true; }
  ~Transform() override;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); Touch(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const { return parent_ ? PositionBelowParent() : localPosition_; }
  void SetPosition(Vector3 p) {
    if (parent_) {
      SetPositionBelowParent(p);
    } else {
      SetLocalPosition(p);
    }
  }
  Quaternion rotation() const { return parent_ ? RotationBelowParent() : localRotation_; }
  void SetRotation(Quaternion q) {
    if (parent_) {
      SetRotationBelowParent(q);
    } else {
      SetLocalRotation(q);
    }
  }
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const { return parent_ ? ScaleBelowParent() : localScale_; }

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const {
    return Quaternion::Inverse(rotation()) * d;
  }
  Vector3 TransformVector(Vector3 v) const;

  void Translate(Vector3 v, Space space = Space::Self);
  void Rotate(Vector3 euler, Space space = Space::Self);
  void Rotate(Vector3 axis, float angle, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 target, Vector3 up = Vector3::Up());
  void LookAt(const Transform& target, Vector3 up = Vector3::Up()) { LookAt(target.position(), up); }

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child by index; raises ScriptError when out of range.
  Transform* GetChild(int index) const;
  // Child by name, or a path "a/b"; nullptr when none.
  Transform* Find(const std::string& path) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  // Bumped on every change of this transform's own local pose or parent.
  uint64_t version() const { return version_; }

  // ---- changes followed by the physics world ----
  // A transform with a follow tag (non-zero, the follower's own number) goes on the list of
  // changed transforms at its first change after the follower last took the list.
  uint32_t followTag() const { return followTag_; }
  void SetFollowTag(uint32_t tag) { followTag_ = tag; }
  // Moves the changed followed transforms into `out` (emptied first).
  static void TakeChanged(std::vector<Transform*>& out);

  void Reflect(Reflector& r) override;

 private:
  void Touch() {
    ++version_;
    if (followTag_ && !listed_) List();
  }
  void List();
  Vector3 PositionBelowParent() const;
  void SetPositionBelowParent(Vector3 p);
  Quaternion RotationBelowParent() const;
  void SetRotationBelowParent(Quaternion q);
  Vector3 ScaleBelowParent() const;
  friend class GameObject;
  friend class Runtime;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
  uint32_t followTag_ = 0;
  bool listed_ = false;  // on the changed list
};

}  // namespace engine
