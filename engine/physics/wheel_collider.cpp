/*
 * Answers questions about a wheel by looking up the Bullet vehicle it is part of at the time of
 * the call. That lookup applies pending structure changes first, so the index it gives fits the
 * vehicle as it now stands and must not be kept between calls. A wheel without a vehicle is not
 * grounded, turns at 0 rpm and takes its pose from its transform.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine {

using physics::FromBt;
using physics::World;

void JointSpring::Reflect(Reflector& r) {
  r.f("spring", spring);
  r.f("damper", damper);
  r.f("targetPosition", targetPosition);
}

WheelCollider::~WheelCollider() {
  // Leave the vehicle while this is still a wheel.
  if (phys().home || phys().dirty) World::Get().Forget(this);
}

ColliderShape WheelCollider::LocalShape() const { return CenteredShape(ColliderShape::Kind::None); }

bool WheelCollider::isGrounded() const {
  int i = 0;
  btRaycastVehicle* v = World::Get().VehicleOf(this, &i);
  return v && v->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

float WheelCollider::rpm() const {
  int i = 0;
  btRaycastVehicle* v = World::Get().VehicleOf(this, &i);
  if (!v) return 0;
  float step = World::Get().stepLength();
  // Radians turned in one step become turns per minute: 0.2 rad over 0.02 s is 10 rad/s, about
  // 95.5 rpm.
  return v->getWheelInfo(i).m_deltaRotation / step * 60.0f / (2 * kPi);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  int i = 0;
  if (btRaycastVehicle* v = World::Get().VehicleOf(this, &i)) {
    v->updateWheelTransform(i, false);
    const btWheelInfo& w = v->getWheelInfo(i);
    position = FromBt(w.m_worldTransform.getOrigin());
    // Applied right to left: spin about the axle, then steering, then the chassis rotation.
    rotation = FromBt(v->getChassisWorldTransform().getRotation()) *
               Quaternion::AngleAxis(steerAngle_, Vector3::Up()) *
               Quaternion::AngleAxis(w.m_rotation * kRad2Deg, Vector3::Right());
    return;
  }
  position = transform().TransformPoint(center());
  rotation = transform().rotation();
}

void WheelCollider::Reflect(Reflector& r) {
  RoundCollider::Reflect(r);
  r.f("suspensionDistance", suspensionDistance_);
  r.f("suspensionSpring", suspensionSpring_);
  r.f("mass", mass_);
}

REGISTER_COMPONENT(WheelCollider);

}  // namespace engine
