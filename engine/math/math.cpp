/*
 * Implements the vector, quaternion, colour and scalar math in single precision. Angles are
 * degrees at the interface and become radians only around the trigonometric calls. Rotations are
 * expected to be unit quaternions, and the builders and interpolators normalize their results to
 * keep them so. Degenerate input such as a zero-length vector mostly falls back to zero or the
 * identity instead of a division by zero. Nothing is remembered between calls; SmoothDamp carries
 * its velocity in the caller's variable.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Vector2 Vector2::Normalized() const {
  float m = Magnitude();
  return m > kEpsilon ? *this / m : Vector2{};
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = math::Clamp01(t);
  return a + (b - a) * t;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float max) {
  float m = v.Magnitude();
  // The test for m > 0 matters when max is negative, where a zero vector would otherwise be
  // divided by its length.
  return m > max && m > 0 ? v * (max / m) : v;
}
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 d = target - current;
  float m = d.Magnitude();
  if (m <= maxDelta || m == 0) return target;
  // From (0, 0) towards (3, 4) by 2, the distance is 5 and the result (1.2, 1.6). A negative
  // maxDelta moves away from the target.
  return current + d / m * maxDelta;
}

Vector3 Vector3::Normalized() const {
  float m = Magnitude();
  // Callers such as AngleAxis and LookRotation rely on this exact zero to detect a missing
  // direction.
  return m > kEpsilon ? *this / m : Vector3{};
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, math::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float m = d.Magnitude();
  if (m <= maxDelta || m == 0) return target;
  return current + d / m * maxDelta;
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float max) {
  float m = v.Magnitude();
  return m > max && m > 0 ? v * (max / m) : v;
}
Vector3 Vector3::Project(Vector3 v, Vector3 n) {
  float sq = n.SqrMagnitude();
  if (sq < 1e-15f) return {};
  // Dividing by the squared length lets n have any length: (2, 3, 0) on (4, 0, 0) is n * 8 / 16 =
  // (2, 0, 0).
  return n * (Dot(v, n) / sq);
}
float Vector3::Angle(Vector3 a, Vector3 b) {
  float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0;
  // Rounding can push the ratio just past 1, where acos returns NaN, hence the clamp. The angle is
  // unsigned, 0 to 180.
  return std::acos(math::Clamp(Dot(a, b) / denom, -1.f, 1.f)) * kRad2Deg;
}
// Damps each axis on its own, so maxSpeed limits each component and not the length of the
// velocity.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float dt, float maxSpeed) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    float v = velocity[i];
    out[i] = math::SmoothDamp(current[i], target[i], v, smoothTime, dt, maxSpeed);
    velocity[i] = v;
  }
  return out;
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // The right factor acts on a vector first, so the ez turn comes before the other two.
  // EulerAngles assumes this order.
  return TurnYX(Half(ex), Half(ey)) * TurnZ(Half(ez));
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0) return Identity();
  // Half the angle, because q v q^-1 applies it twice: 90 degrees about y gives (0, 0.7071, 0,
  // 0.7071).
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Expects perpendicular unit axes. The branches pick a component known to be large, so s stays
// well away from zero. A half turn about y has diagonal (-1, 1, -1) and trace -1, takes the m11
// branch with s = 4 and gives (0, 1, 0, 0).
static Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
  // Columns are the rotated x, y and z axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = forward.Normalized();
  if (z.SqrMagnitude() == 0) return Identity();
  // `up` is only a hint: y is rebuilt from z and x below, so forward is met exactly and up as
  // nearly as possible. A zero `up` also lands in the fallback.
  Vector3 x = Vector3::Cross(up, z);
  if (x.SqrMagnitude() < 1e-12f) {
    // forward parallel to up: pick any perpendicular right axis.
    x = Vector3::Cross(std::fabs(z.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), z);
  }
  x = x.Normalized();
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  float d = Vector3::Dot(a, b);
  if (d > 1 - 1e-6f) return Identity();
  // Opposite vectors have no cross product and 1 + d is near 0, so the general formula breaks
  // down. A half turn about any perpendicular axis works; Up is tried when a lies along Right.
  if (d < -1 + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product and 1 + cos are in the ratio of the half angle's sine and cosine, so
  // normalizing is enough. Right to up gives (0, 0, 1, 1), a 90 degree turn about z.
  Quaternion q{c.x, c.y, c.z, 1 + d};
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = math::Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one takes the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches 0 and the division below loses precision, while
  // a straight blend is practically the same.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb}
      .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = math::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling: 0.7071 gives 90 degrees.
  // Angles below about 0.16 degrees read as 0, which makes RotateTowards snap to its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float sx = math::Clamp(-m12, -1.f, 1.f);
  float ex, ey, ez;
  // Looking straight up or down, the y and z turns share one axis and can't be told apart, so the
  // whole turn goes to y and z is 0.
  if (std::fabs(sx) > 0.99999f) {
    ex = sx > 0 ? 90.f : -90.f;
    ey = std::atan2(-m20, m00) * kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sx) * kRad2Deg;
    ey = std::atan2(m02, m22) * kRad2Deg;
    ez = std::atan2(m10, m11) * kRad2Deg;
  }
  // Each angle ends up in 0 to 360, so an x of -90 is reported as 270.
  return {math::WrapAngle360(ex), math::WrapAngle360(ey), math::WrapAngle360(ez)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = q v q^-1, expanded.
  float x2 = x * 2, y2 = y * 2, z2 = z * 2;
  float xx = x * x2, yy = y * y2, zz = z * z2;
  float xy = x * y2, xz = x * z2, yz = y * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

Color Color::Lerp(Color a, Color b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
float Repeat(float t, float length) {
  if (length == 0) return 0;
  // floor makes negative input wrap upwards: Repeat(-30, 360) is 330. The clamp absorbs rounding
  // error.
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  // With length 3, t = 4 stays 4 within the period of 6 and folds back to 2.
  return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  // Leaves the shorter way round, above -180 and up to 180: from 10 to 350 is 340, which becomes
  // -20.
  if (d > 180.f) d -= 360.f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Steps towards current + d, not target, so the result may leave 0 to 360: from 350 towards 10
  // by 15 gives 365.
  return MoveTowards(current, current + d, maxDelta);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), the decay of a critically damped spring, without calling exp.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed. The target shifts with it, so originalTo is kept for
  // the overshoot test below.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // When the step passes the real target, the result snaps onto it and the velocity drops to 0.
  if ((originalTo - current > 0.f) == (out > originalTo)) {
    out = originalTo;
    velocity = dt > 0 ? (out - originalTo) / dt : 0.f;
  }
  return out;
}
bool Approximately(float a, float b) {
  // The tolerance grows with the values, about 0.001 near 1000. The tiny floor lets two zeros pass
  // the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.2e-37f);
}
float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4. The value
// must fit in an int.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float WrapAngle360(float a) {
  // fmod keeps the sign of a, so -90 stays -90 until 360 is added.
  float r = std::fmod(a, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f - 1e-4f) r = 0;  // keep 359.99997 from float noise reading as 360
  return r;
}
}  // namespace math

std::string ToString(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace engine
