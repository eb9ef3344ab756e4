/*
 * Lists the reflected fields of the 2D colliders, the base fields ahead of the box's size, and
 * registers both components.
 */
#include "engine/physics/collider2d.h"

namespace engine {

void Collider2D::Reflect(Reflector& r) {
  r.f("isTrigger", isTrigger_);
  r.f("offset", offset_);
}

void BoxCollider2D::Reflect(Reflector& r) {
  Collider2D::Reflect(r);
  r.f("size", size_);
}

REGISTER_COMPONENT(Collider2D);
REGISTER_COMPONENT(BoxCollider2D);

}  // namespace engine
