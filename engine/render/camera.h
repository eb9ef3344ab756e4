// Cameras: a perspective (vertical field of view) or orthographic view over the whole screen.
// Screen points are in pixels (origin bottom-left, see screen.h) with z the distance in world
// units in front of the camera; viewport points run 0..1 over the screen.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/math/ray.h"

namespace engine {

class Camera : public Behaviour {
 public:
  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();
  // Every enabled camera on an active object, in creation order.
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float deg) { fieldOfView_ = math::Clamp(deg, 1e-4f, 179.0f); }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float v) { far_ = v; }
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float orthographicSize() const { return orthoSize_; }
  void SetOrthographicSize(float v) { orthoSize_ = v; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // The ray from the camera through a screen point (z ignored).
  Ray ScreenPointToRay(Vector3 screen) const;

  // Scene data: "fieldOfView", "nearClipPlane", "farClipPlane", "orthographic",
  // "orthographicSize", "backgroundColor", "depth".
  void Reflect(Reflector& r) override;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  bool orthographic_ = false;
  float orthoSize_ = 5;
  Color background_{0.19f, 0.3f, 0.47f, 0};
  float depth_ = -1;
};

}  // namespace engine
