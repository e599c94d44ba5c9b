#pragma once
// Vector and rotation helpers with the game's conventions: y up, left-handed frame where forward is +z and
// right is +x, rotations as unit quaternions whose product q1 * q2 applies q2 first, Euler angles in degrees
// applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

#include "platform/core/DetMath.h"  // the simulation's trigonometry: Sin, Cos, Acos, Atan2, ...

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // stored (w, x, y, z); glm's constructor takes w first
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kNormalizeEpsilon = 0.00001f;

namespace Axis {
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 One{1.0f, 1.0f, 1.0f};
}  // namespace Axis

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
// v / |v| when |v| > 0.00001, otherwise the zero vector.
Vec3 Normalize(const Vec3& v);
// Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
float Angle(const Vec3& from, const Vec3& to);
// Angle negated when axis . cross(from, to) < 0.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped to [0, 1]; 0 when a == b
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
// Shortest difference from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
float Repeat(float t, float length);
float PingPong(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
bool Approximately(float a, float b);

// Quaternions.
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
// Euler angles (x, y, z) in degrees, each in [0, 360), such that Euler(result) == q.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is normalise(forward) and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Axis::Up);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Inverse(const Quat& q);
Quat NormalizeQuat(const Quat& q);
float Angle(const Quat& a, const Quat& b);
Vec3 Rotate(const Quat& q, const Vec3& v);

// Returns true when every component is a finite number.
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

}  // namespace eng
