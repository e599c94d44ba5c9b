#include "platform/core/Math.h"

#include <algorithm>

#include "platform/core/DetMath.h"

namespace eng {

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float SqrMagnitude(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float Magnitude(const Vec3& v) { return std::sqrt(SqrMagnitude(v)); }
float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }

Vec3 Normalize(const Vec3& v) {
  const float m = Magnitude(v);
  if (m > kNormalizeEpsilon) return v / m;
  return Vec3(0.0f);
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < 1e-15f) return 0.0f;
  const float d = Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Acos(d) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  const float sqr = SqrMagnitude(onNormal);
  if (sqr < 1e-30f) return Vec3(0.0f);
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - Project(v, planeNormal); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = Magnitude(d);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
  return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);  // [0, 360]
  if (d > 180.0f) d -= 360.0f;     // (-180, 180]
  return d;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // default rounding mode: halves to even
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  const Vec3 n = Normalize(axis);
  if (n == Vec3(0.0f)) return QuatIdentity();
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = Sin(half);
  return Quat(Cos(half), n.x * s, n.y * s, n.z * s);
}

Quat Euler(float x, float y, float z) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(y, Axis::Up) * AngleAxis(x, Axis::Right) * AngleAxis(z, Axis::Forward);
}

Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

namespace {
float WrapDegrees(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 ToEuler(const Quat& qIn) {
  // Rotation matrix of q = Ry * Rx * Rz. Its third column is R*(0,0,1) = (sy*cx, -sx, cy*cx);
  // the second row is (cx*sz, cx*cz, -sx).
  const Quat q = NormalizeQuat(qIn);
  const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  // Pitch from both its sine and cosine: the arc sine alone loses its precision near straight up or down.
  const float sx = -m[2][1];
  const float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  const float x = Atan2(sx, cx);
  // Yaw from the forward axis; only where forward is (all but) vertical does it come from the right axis.
  // Either way roll is whatever rotation is left once yaw and pitch are undone, so the three angles
  // recompose the rotation however close the pitch is to +-90 degrees.
  const float y = cx > 1e-6f ? Atan2(m[2][0], m[2][2]) : Atan2(-m[0][2], m[0][0]);
  const Quat rest = Inverse(AngleAxis(x * kRad2Deg, Axis::Right)) * Inverse(AngleAxis(y * kRad2Deg, Axis::Up)) * q;
  const float z = 2.0f * Atan2(rest.z, rest.w);
  return Vec3(WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = Normalize(forward);
  if (f == Vec3(0.0f)) return QuatIdentity();
  Vec3 r = Normalize(Cross(up, f));
  if (r == Vec3(0.0f)) {
    // forward parallel to up: pick any right that is perpendicular to forward
    r = Normalize(Cross(std::fabs(f.x) < 0.9f ? Axis::Right : Axis::Forward, f));
    r = Normalize(Cross(Cross(f, r), f));
    if (r == Vec3(0.0f)) return QuatIdentity();
  }
  const Vec3 u = Cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return NormalizeQuat(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalize(from), b = Normalize(to);
  if (a == Vec3(0.0f) || b == Vec3(0.0f)) return QuatIdentity();
  const float d = Clamp(Dot(a, b), -1.0f, 1.0f);
  if (d > 0.999999f) return QuatIdentity();
  if (d < -0.999999f) {
    Vec3 axis = Cross(Axis::Right, a);
    if (SqrMagnitude(axis) < 1e-6f) axis = Cross(Axis::Up, a);
    return AngleAxis(180.0f, axis);
  }
  return AngleAxis(Acos(d) * kRad2Deg, Cross(a, b));
}

// glm::slerp's steps, on our own trigonometry.
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
  Quat z = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {  // the short way round
    z = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - glm::epsilon<float>()) {  // nearly equal: sin(angle) would be close to 0
    return NormalizeQuat(Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t),
                              glm::mix(a.z, z.z, t)));
  }
  const float angle = Acos(cosTheta);
  return NormalizeQuat((Sin((1.0f - t) * angle) * a + Sin(t * angle) * z) / Sin(angle));
}
Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }
Quat Inverse(const Quat& q) { return glm::inverse(q); }

Quat NormalizeQuat(const Quat& q) {
  const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (len < 1e-20f || !std::isfinite(len)) return QuatIdentity();
  return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

float Angle(const Quat& a, const Quat& b) {
  const float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
  return d > 0.999999f ? 0.0f : Acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace eng
