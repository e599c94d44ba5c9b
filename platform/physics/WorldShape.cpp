/*
 * Builds world-space shapes and decides whether two of them touch, at rest or while one moves over
 * a step. Overlaps picks the test by kind: two boxes go to separating axes, other pairs compare
 * the squared distance between cores with the squared sum of radii and tolerance. SweptOverlaps
 * tries the end pose first, then a capsule for a moving sphere of constant radius, and otherwise a
 * bounds check followed by the convex hull query. Nothing is kept between calls.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <limits>

#include "platform/physics/ConvexDistance.h"

namespace eng {

WorldShape WorldShape::Sphere(const Vec3& centre, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  // Equal ends let the segment tests treat a sphere as a capsule of zero length.
  s.p0 = s.p1 = centre;
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Capsule(const Vec3& end0, const Vec3& end1, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.p0 = end0;
  s.p1 = end1;
  s.radius = radius;
  return s;
}

WorldShape WorldShape::Box(const Vec3& centre, const Quat& rotation, const Vec3& halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.p0 = s.p1 = centre;
  s.axes[0] = eng::Rotate(rotation, Axis::Right);
  s.axes[1] = eng::Rotate(rotation, Axis::Up);
  s.axes[2] = eng::Rotate(rotation, Axis::Forward);
  s.halfExtents = halfExtents;
  return s;
}

Aabb WorldShape::Bounds() const {
  if (kind == ShapeKind::Box) {
    // Sums what each box axis contributes to each world axis: half extents of 1 turned 45 degrees
    // about y reach about 1.414 in x and z.
    const Vec3 reach =
        glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y + glm::abs(axes[2]) * halfExtents.z;
    return {p0 - reach, p0 + reach};
  }
  return {glm::min(p0, p1) - Vec3(radius), glm::max(p0, p1) + Vec3(radius)};
}

WorldShape WorldShape::Translated(const Vec3& by) const {
  WorldShape s = *this;
  s.p0 += by;
  s.p1 += by;
  return s;
}

float SegmentSegmentDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  constexpr float kTiny = 1e-12f;
  float s = 0.0f, t = 0.0f;
  if (a <= kTiny && e <= kTiny) {
    // Both are points.
  } else if (a <= kTiny) {
    t = Clamp01(f / e);
  } else {
    const float c = Dot(d1, r);
    if (e <= kTiny) {
      s = Clamp01(-c / a);
    } else {
      const float b = Dot(d1, d2);
      const float denom = a * e - b * b;
      // Near-parallel segments bring denom close to zero, so s starts at 0 and t follows from it.
      // Scaling the threshold by a * e keeps the choice independent of the segments' lengths.
      s = denom > kTiny * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        // The s found above belonged to the unclamped t, so it is solved again for the end t was
        // moved to.
        s = Clamp01(-c / a);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  const Vec3 diff = (p0 + d1 * s) - (q0 + d2 * t);
  return Dot(diff, diff);
}

namespace {

float PointBoxDistanceSqLocal(const Vec3& p, const Vec3& h) {
  float d = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float excess = std::abs(p[i]) - h[i];
    if (excess > 0.0f) d += excess * excess;
  }
  return d;
}

Vec3 ToBoxFrame(const WorldShape& box, const Vec3& p) {
  const Vec3 r = p - box.p0;
  // The axes are unit length and perpendicular, so distances in this frame equal world distances.
  return {Dot(r, box.axes[0]), Dot(r, box.axes[1]), Dot(r, box.axes[2])};
}

}  // namespace

float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const WorldShape& box) {
  const Vec3 a = ToBoxFrame(box, p0);
  const Vec3 d = ToBoxFrame(box, p1) - a;
  const Vec3& h = box.halfExtents;
  // The squared distance along the segment is convex and piecewise quadratic; its pieces break where the
  // segment crosses a face plane. Minimise each piece exactly.
  float ts[8] = {0.0f, 1.0f};
  // Two ends plus at most two crossings on each of three axes fill ts exactly.
  int n = 2;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (float bound : {-h[i], h[i]}) {
      const float t = (bound - a[i]) / d[i];
      if (t > 0.0f && t < 1.0f) ts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)
    for (int k = i; k > 0 && ts[k] < ts[k - 1]; --k) std::swap(ts[k], ts[k - 1]);
  float best = std::numeric_limits<float>::max();
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = ts[k], t1 = ts[k + 1];
    // No face plane is crossed inside a piece, so its midpoint shows which faces the whole piece
    // lies beyond.
    const float mid = (t0 + t1) * 0.5f;
    float qa = 0.0f, qb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float x = a[i] + d[i] * mid;
      float bound;
      if (x > h[i])
        bound = h[i];
      else if (x < -h[i])
        bound = -h[i];
      else
        continue;
      qa += d[i] * d[i];
      qb += 2.0f * d[i] * (a[i] - bound);
    }
    // The lowest point of qa * t^2 + qb * t, kept inside the piece. With h = (1, 1, 1), a = (3, 0,
    // 0) and d = (-1, 0, 0), qa is 1 and qb is -4, so t = 2 is clamped to 1 and the squared
    // distance is 1. When qa is 0 the distance is constant over the piece and t0 serves.
    const float t = qa > 0.0f ? Clamp(-qb / (2.0f * qa), t0, t1) : t0;
    best = std::min(best, PointBoxDistanceSqLocal(a + d * t, h));
    if (best == 0.0f) break;
  }
  // The ends, in case the pieces all collapsed to nothing.
  best = std::min(best, PointBoxDistanceSqLocal(a, h));
  return std::min(best, PointBoxDistanceSqLocal(a + d, h));
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b, float tolerance) {
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;
  float r[3][3], absR[3][3];
  // The small term keeps near-parallel edge pairs from producing a meaningless cross axis.
  constexpr float kParallel = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kParallel;
    }
  const Vec3 tw = b.p0 - a.p0;
  const float t[3] = {Dot(tw, a.axes[0]), Dot(tw, a.axes[1]), Dot(tw, a.axes[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = eb.x * absR[i][0] + eb.y * absR[i][1] + eb.z * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb + tolerance) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea.x * absR[0][j] + ea.y * absR[1][j] + ea.z * absR[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j] + tolerance) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float lenSq = 1.0f - r[i][j] * r[i][j];
      if (lenSq < 1e-6f) continue;  // parallel edges: the face axes already decided
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      // The cross axis is not normalised, so the tolerance is scaled by its length to match the
      // other terms: with r = 0.6 that length is 0.8.
      if (dist > ra + rb + tolerance * std::sqrt(lenSq)) return false;
    }
  }
  return true;
}

bool Overlaps(const WorldShape& a, const WorldShape& b, float tolerance) {
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxesOverlap(a, b, tolerance);
  if (b.kind == ShapeKind::Box) {
    const float reach = a.radius + tolerance;
    return SegmentBoxDistanceSq(a.p0, a.p1, b) <= reach * reach;
  }
  // Swapping puts the box second; two boxes have already returned, so this recurses just once.
  if (a.kind == ShapeKind::Box) return Overlaps(b, a, tolerance);
  const float reach = a.radius + b.radius + tolerance;
  return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= reach * reach;
}

bool SweptOverlaps(const WorldShape& from, const WorldShape& to, const WorldShape& other, float tolerance) {
  if (Overlaps(to, other, tolerance)) return true;
  if (from == to) return false;
  // A moving sphere covers a capsule; everything else is the hull of the two poses.
  if (from.kind == ShapeKind::Sphere && to.kind == ShapeKind::Sphere && from.radius == to.radius)
    return Overlaps(WorldShape::Capsule(from.p0, to.p0, from.radius), other, tolerance);
  // Bounds already include the radii, so only the tolerance is added before this cheap rejection.
  if (!from.Bounds().Union(to.Bounds()).Grown(tolerance).Overlaps(other.Bounds())) return false;
  CoreHull moving;
  moving.parts[0] = &from;
  moving.parts[1] = &to;
  moving.count = 2;
  CoreHull still;
  still.parts[0] = &other;
  still.count = 1;
  // The hulls hold bare cores, so the radii return as distance. The larger pose radius covers a
  // change of size: 0.2 growing to 0.3 against 0.5 allows 0.8 plus tolerance. Between boxes only
  // the tolerance remains, so it must be above 0 to meet HullsWithin's precondition.
  return HullsWithin(moving, still, glm::max(from.radius, to.radius) + other.radius + tolerance);
}

}  // namespace eng
