// 2D colliders: a scene model only (no 2D physics is simulated); scripts read the trigger flag.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Collider2D : public Behaviour {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on) { isTrigger_ = on; }
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 o) { offset_ = o; }
  void Reflect(Reflector& r) override;

 private:
  bool isTrigger_ = false;
  Vector2 offset_;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; }
  void Reflect(Reflector& r) override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine
