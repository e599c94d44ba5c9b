#include "platform/physics/ConvexDistance.h"

namespace eng {

namespace {

Vec3 CoreSupport(const WorldShape& s, const Vec3& d) {
  if (s.kind == ShapeKind::Box) {
    Vec3 p = s.p0;
    for (int i = 0; i < 3; ++i) p += s.axes[i] * (Dot(s.axes[i], d) >= 0.0f ? s.halfExtents[i] : -s.halfExtents[i]);
    return p;
  }
  return Dot(s.p1 - s.p0, d) > 0.0f ? s.p1 : s.p0;
}

// The simplex of GJK: up to four points of the Minkowski difference, newest last.
struct Simplex {
  Vec3 p[4];
  int n = 0;

  // Reduces the simplex to the vertices of the feature the closest point lies on.
  void Keep(const Vec3& a) {
    p[0] = a;
    n = 1;
  }
  void Keep(const Vec3& a, const Vec3& b) {
    p[0] = a;
    p[1] = b;
    n = 2;
  }
  void Keep(const Vec3& a, const Vec3& b, const Vec3& c) {
    p[0] = a;
    p[1] = b;
    p[2] = c;
    n = 3;
  }
};

// Closest point to the origin on triangle abc; keeps in `s` only the vertices of the feature it lies on.
Vec3 ClosestOnTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Simplex& s) {
  const Vec3 ab = b - a, ac = c - a, ap = -a;
  const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) {
    s.Keep(a);
    return a;
  }
  const Vec3 bp = -b;
  const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) {
    s.Keep(b);
    return b;
  }
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
    const float v = d1 / (d1 - d3);
    s.Keep(a, b);
    return a + ab * v;
  }
  const Vec3 cp = -c;
  const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) {
    s.Keep(c);
    return c;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
    const float w = d2 / (d2 - d6);
    s.Keep(a, c);
    return a + ac * w;
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
    const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    s.Keep(b, c);
    return b + (c - b) * w;
  }
  const float denom = 1.0f / (va + vb + vc);
  const float v = vb * denom, w = vc * denom;
  s.Keep(a, b, c);
  return a + ab * v + ac * w;
}

// Closest point to the origin on the simplex, which is reduced to the smallest set that supports it.
// Returns false when the origin is inside a (non-flat) tetrahedron.
bool ClosestOnSimplex(Simplex& s, Vec3& v) {
  switch (s.n) {
    case 1:
      v = s.p[0];
      return true;
    case 2: {
      const Vec3 a = s.p[0], ab = s.p[1] - s.p[0];
      const float len = Dot(ab, ab);
      const float t = len > 0.0f ? -Dot(a, ab) / len : 0.0f;
      if (t <= 0.0f) {
        s.n = 1;
        v = a;
      } else if (t >= 1.0f) {
        s.p[0] = s.p[1];
        s.n = 1;
        v = s.p[0];
      } else {
        v = a + ab * t;
      }
      return true;
    }
    case 3: {
      const Vec3 a = s.p[0], b = s.p[1], c = s.p[2];
      v = ClosestOnTriangle(a, b, c, s);
      return true;
    }
    default: {
      // The faces the origin lies outside of (or every face of a flat tetrahedron) hold the closest point.
      const Vec3 pts[4] = {s.p[0], s.p[1], s.p[2], s.p[3]};
      static constexpr int kFaces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
      bool outsideAny = false;
      float best = 0.0f;
      for (const auto& f : kFaces) {
        const Vec3 &a = pts[f[0]], &b = pts[f[1]], &c = pts[f[2]], &opposite = pts[f[3]];
        const Vec3 n = Cross(b - a, c - a);
        const float sideOrigin = Dot(-a, n), sideOpposite = Dot(opposite - a, n);
        if (sideOrigin * sideOpposite > 0.0f) continue;            // origin on the inner side of this face
        if (sideOrigin == 0.0f && sideOpposite != 0.0f) continue;  // on the face: the neighbours decide
        Simplex face;
        const Vec3 q = ClosestOnTriangle(a, b, c, face);
        const float d = Dot(q, q);
        if (!outsideAny || d < best) {
          best = d;
          v = q;
          s = face;
          outsideAny = true;
        }
      }
      if (!outsideAny) {
        v = Vec3(0.0f);
        return false;
      }
      return true;
    }
  }
}

}  // namespace

Vec3 CoreHull::Support(const Vec3& direction) const {
  Vec3 best = CoreSupport(*parts[0], direction);
  for (int i = 1; i < count; ++i) {
    const Vec3 p = CoreSupport(*parts[i], direction);
    if (Dot(p, direction) > Dot(best, direction)) best = p;
  }
  return best;
}

bool HullsWithin(const CoreHull& a, const CoreHull& b, float distance) {
  const float limitSq = distance * distance;
  Vec3 v = a.AnyPoint() - b.AnyPoint();
  if (Dot(v, v) <= limitSq) return true;
  Simplex s;
  for (int iteration = 0; iteration < 64; ++iteration) {
    const Vec3 w = a.Support(-v) - b.Support(v);
    const float vv = Dot(v, v);
    const float vw = Dot(v, w);
    // The plane through w with normal v separates the hulls by vw / |v|: a lower bound of the distance.
    if (vw > 0.0f && vw * vw > limitSq * vv) return false;
    // No progress: |v| is the distance up to rounding, and it is above the limit.
    if (vv - vw <= 1e-6f * vv) return false;
    s.p[s.n++] = w;
    if (!ClosestOnSimplex(s, v)) return true;  // the origin is inside: the hulls intersect
    if (Dot(v, v) <= limitSq) return true;     // a point of the difference lies within the limit
  }
  // Undecided after many rounds means the distance sits on the limit; count it as touching.
  return true;
}

}  // namespace eng
