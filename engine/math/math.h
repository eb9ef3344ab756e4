// Vectors, quaternions, colours and scalar helpers of the engine.
// Conventions: left-handed, y up, z forward, x right; angles in degrees at every public
// interface; Euler angles apply z, then x, then y, and read back in 0..360.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Lengths at or below this count as zero when a vector is normalized, so tiny but meaningful
// offsets should be scaled up first.
constexpr float kEpsilon = 1e-5f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // There is no zero check; callers test the divisor first, as Normalized does.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares components exactly, so two results that differ only by rounding are unequal.
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing: test against the squared limit, 25 for a distance
  // of 5.
  float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const;
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 ClampMagnitude(Vector2 v, float max);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Deliberately not explicit: a Vector2 can be passed wherever a Vector3 is taken, and lands on
  // the z = 0 plane.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // Indices are not checked; anything other than 0 or 1 reads z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  // Explicit because z is lost, unlike the conversion the other way.
  explicit operator Vector2() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const;

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments negates the result. Up cross Forward is Right,
  // which LookRotation relies on to build its axes.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  // t outside 0..1 extrapolates: 1.5 between 0 and 10 gives 15.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  // maxDelta is a distance for this one call, so steady motion passes speed times frame time.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  static Vector3 ClampMagnitude(Vector3 v, float max);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // Unsigned angle in degrees between two directions.
  static float Angle(Vector3 a, Vector3 b);
  // velocity is both input and output. Keep one variable per smoothed value, start it at zero and
  // pass it back each call; resetting it between calls makes the motion stutter. The default
  // maxSpeed sets no limit.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = INFINITY);
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Four plain floats; w defaults to 0 here, but to 1 in Quaternion.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Compares the stored numbers, so q and -q differ although they rotate alike. Use Angle to
  // compare rotations.
  constexpr bool operator==(const Quaternion&) const = default;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  // Rotation by Euler angles in degrees: z first, then x, then y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // The pieces of an Euler rotation, for callers that keep the turn of an axis that does not
  // change: the sine and cosine of half a turn by `degrees`, the turn about y then x
  // (`TurnYX`), and the whole rotation `TurnYX(x, y) * TurnZ(z)`, the same as `Euler`.
  struct HalfTurn {
    float s = 0, c = 1;
  };
  static HalfTurn Half(float degrees) {
    float h = degrees * kDeg2Rad * 0.5f;
    return {std::sin(h), std::cos(h)};
  }
  static Quaternion TurnYX(HalfTurn x, HalfTurn y) {
    return Quaternion{0, y.s, 0, y.c} * Quaternion{x.s, 0, 0, x.c};
  }
  static constexpr Quaternion TurnZ(HalfTurn z) { return {0, 0, z.s, z.c}; }
  // The turn about one axis (0 x, 1 y, 2 z) alone: bit for bit `Euler` of that angle with the
  // other two +0 (the products with their identity turns add +0 to the sine).
  static Quaternion TurnAbout(int axis, HalfTurn h) {
    Quaternion q{0, 0, 0, h.c};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = h.s + 0.0f;
    return q;
  }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(Quaternion a, Quaternion b);

  // Euler angles in degrees, each in 0..360.
  Vector3 EulerAngles() const;
  Quaternion Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
  }

  // a * b applies b first, then a, and is not commutative. Long chains of products drift from unit
  // length through rounding, so normalize now and then.
  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
};

// Opaque by default. Components are not clamped, so values outside 0..1 are kept.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static Color Lerp(Color a, Color b, float t);
};

namespace math {
// Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// The reverse of Lerp: where v lies between a and b, held to 0..1, and 0 when a equals b.
float InverseLerp(float a, float b, float v);
// The result is not wrapped: from 350 to 10, halfway is 360.
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Wraps t into 0..length.
float Repeat(float t, float length);
// Goes 0..length..0 as t grows.
float PingPong(float t, float length);
// Shortest signed difference between two angles, in -180..180.
float DeltaAngle(float current, float target);
// t is the blend amount from one value to the other, not a position between two edges as in GLSL's
// smoothstep.
float SmoothStep(float from, float to, float t);
// Critically damped smoothing towards target (the engine's standard smoothing).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
// The tolerance is relative, so near zero this is almost an exact test: 0 and 1e-7 are not equal.
bool Approximately(float a, float b);
float Sign(float v);  // 1 for v >= 0, else -1
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// For all three conversions the result must fit an int.
int RoundToInt(float v);
// Rounds towards negative infinity, so -0.5 gives -1 where a plain cast gives 0.
int FloorToInt(float v);
int CeilToInt(float v);
// An angle wrapped into 0..360.
float WrapAngle360(float a);
}  // namespace math

// Two decimals per component, meant for reading; the exact value can't be recovered from it.
std::string ToString(Vector3 v);

}  // namespace engine
