/*
 * Finds the enabled cameras and converts points between world, viewport and screen space. The
 * viewport runs from 0 to 1 across the view, and screen space is the viewport times the pixel size
 * read from Screen at each call. In both, z is the distance along the camera's forward axis, which
 * lets the inverse conversions restore the point. Screen rays are built from the same conversions,
 * taken at the near plane.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// Half extents of the view at distance `d` in front of the camera.
Vector2 HalfExtents(const Camera& c, float d) {
  // The field of view is the full vertical angle: 60 degrees at distance 10 gives 10 * tan(30°),
  // about 5.77. An orthographic view ignores the distance.
  float h =
      c.orthographic() ? c.orthographicSize() : d * std::tan(c.fieldOfView() * 0.5f * kDeg2Rad);
  return {h * c.aspect(), h};
}
}  // namespace

// With several matches, the first one FindAllOfType yields is used; the result is null if there is
// none.
Camera* Camera::main() {
  for (Camera* c : FindAllOfType<Camera>())
    if (c->enabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : FindAllOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
  // The casts avoid integer division, which would turn 1920 by 1080 into 1.
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Transform& t = transform();
  Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  float z = local.z;
  // A point in the camera's plane has no projection; keep the result finite.
  float dz = orthographic_ ? 1.0f : (std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z);
  // Behind the camera dz is negative and so are the half extents, which mirrors x and y; callers
  // must look at the sign of the returned z.
  Vector2 half = HalfExtents(*this, orthographic_ ? 1.0f : dz);
  return {(local.x / half.x + 1) * 0.5f, (local.y / half.y + 1) * 0.5f, z};
}

// In perspective a z of 0 gives the camera's own position, whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  Transform& t = transform();
  Vector2 half = HalfExtents(*this, vp.z);
  Vector3 local{(vp.x * 2 - 1) * half.x, (vp.y * 2 - 1) * half.y, vp.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  return ViewportToWorldPoint({s.x / pixelWidth(), s.y / pixelHeight(), s.z});
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
  Transform& t = transform();
  // Orthographic rays run parallel from different origins; perspective rays fan out from the
  // camera's position but start on the near plane.
  if (orthographic_) {
    Vector3 origin = ScreenToWorldPoint({s.x, s.y, near_});
    return Ray(origin, t.forward());
  }
  Vector3 nearPoint = ScreenToWorldPoint({s.x, s.y, near_});
  return Ray(nearPoint, nearPoint - t.position());
}

void Camera::Reflect(Reflector& r) {
  r.f("fieldOfView", fieldOfView_);
  r.f("nearClipPlane", near_);
  r.f("farClipPlane", far_);
  r.f("orthographic", orthographic_);
  r.f("orthographicSize", orthoSize_);
  r.f("backgroundColor", background_);
  r.f("depth", depth_);
}

REGISTER_COMPONENT(Camera);

}  // namespace engine
