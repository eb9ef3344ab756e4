// Wheel colliders: a ray-cast wheel with a spring suspension, driven by motor torque, brake
// torque and a steering angle. The wheels under one rigid body make a vehicle of that body.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

struct JointSpring {
  float spring = 35000;         // N per metre of compression
  float damper = 4500;          // N per metre per second
  float targetPosition = 0.5f;  // rest point along the suspension travel, 0..1
  void Reflect(Reflector& r);
};

class WheelCollider final : public RoundCollider {
 public:
  ~WheelCollider() override;
  float suspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float d) { SetShapeField(suspensionDistance_, d); }
  const JointSpring& suspensionSpring() const { return suspensionSpring_; }
  void SetSuspensionSpring(const JointSpring& s) { SetShapeField(suspensionSpring_, s); }
  float mass() const { return mass_; }
  void SetMass(float m) { mass_ = m; }

  // Newton metres; the motor drives, the brake resists rolling.
  float motorTorque() const { return motorTorque_; }
  void SetMotorTorque(float t) { motorTorque_ = t; }
  float brakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float t) { brakeTorque_ = t; }
  // Degrees about the body's up axis; positive turns right.
  float steerAngle() const { return steerAngle_; }
  void SetSteerAngle(float a) { steerAngle_ = a; }

  bool isGrounded() const;
  // Revolutions per minute.
  float rpm() const;
  // The wheel's world pose given its suspension, steering and spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;

  // A wheel is no shape of its own in the world.
  ColliderShape LocalShape() const override;
  void Reflect(Reflector& r) override;

 private:
  float suspensionDistance_ = 0.3f;
  JointSpring suspensionSpring_;
  float mass_ = 20;
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;
};

}  // namespace engine
