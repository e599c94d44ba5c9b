#pragma once
// Small helpers shared by the path tests: vector matchers and the road points a route generator makes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace pathtest {

inline std::string Str(const eng::Vec3& v) {
  std::ostringstream s;
  s.precision(9);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

inline ::testing::AssertionResult Near(const eng::Vec3& actual, const eng::Vec3& expected, float tolerance) {
  const float d = eng::Magnitude(actual - expected);
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Str(actual) << " is " << d << " from " << Str(expected);
}

inline bool Finite(const eng::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const eng::Quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Turns the first vector towards the second by the fraction t of the angle between them; the lengths are
// interpolated linearly.
inline eng::Vec3 SlerpVectors(const eng::Vec3& a, const eng::Vec3& b, float t) {
  const float la = eng::Magnitude(a), lb = eng::Magnitude(b);
  const eng::Vec3 u = a / la, v = b / lb;
  const float theta = std::acos(eng::Clamp(eng::Dot(u, v), -1.0f, 1.0f));
  const eng::Vec3 dir =
      theta < 1e-6f ? u : (std::sin((1.0f - t) * theta) * u + std::sin(t * theta) * v) / std::sin(theta);
  return dir * (la + (lb - la) * t);
}

// One bend of a road: the circle the arc lies on and the arc's two ends.
struct Bend {
  eng::Vec3 centre;
  eng::Vec3 arcStart;
  eng::Vec3 arcEnd;
};

// Road points through route nodes, as the route generator lays them: nodes where the route runs on nearly
// straight add nothing, a bend is replaced by an arc of radius 5 with pointsPerArc + 1 points.
struct RoadPoints {
  std::vector<eng::Vec3> points;
  std::vector<Bend> bends;
  // The straight runs between the bends (and the road's ends), as point pairs.
  std::vector<std::pair<eng::Vec3, eng::Vec3>> straights;
};

inline RoadPoints MakeRoad(const std::vector<eng::Vec3>& nodes, int pointsPerArc) {
  RoadPoints road;
  road.points.push_back(nodes.front());
  eng::Vec3 runStart = nodes.front();
  for (size_t i = 1; i + 1 < nodes.size(); ++i) {
    const eng::Vec3 in = eng::Normalize(nodes[i - 1] - nodes[i]);
    const eng::Vec3 out = eng::Normalize(nodes[i + 1] - nodes[i]);
    if (eng::Dot(in, out) <= -0.2f) continue;
    const eng::Vec3 a = 5.0f * in, b = 5.0f * out;
    const eng::Vec3 c = nodes[i] + a + b;
    for (int s = 0; s <= pointsPerArc; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(pointsPerArc);
      road.points.push_back(c + SlerpVectors(-b, -a, t));
    }
    road.bends.push_back(Bend{c, nodes[i] + a, nodes[i] + b});
    road.straights.push_back({runStart, nodes[i] + a});
    runStart = nodes[i] + b;
  }
  road.points.push_back(nodes.back());
  road.straights.push_back({runStart, nodes.back()});
  return road;
}

// A staircase route over a square grid of the given spacing: runs of one to three cells, turning left and right
// in turn, so the road winds but never comes back near itself.
inline std::vector<eng::Vec3> GridRoute(int turns, float spacing, unsigned seed) {
  std::vector<eng::Vec3> nodes{eng::Vec3(0.0f)};
  eng::Vec3 dir(0.0f, 0.0f, 1.0f);
  eng::Vec3 p(0.0f);
  unsigned state = seed;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  };
  for (int k = 0; k <= turns; ++k) {
    const int cells = 1 + static_cast<int>(next() % 3);
    for (int c = 0; c < cells; ++c) {
      p += dir * spacing;
      nodes.push_back(p);
    }
    const bool left = k % 2 == 0;
    dir = left ? eng::Vec3(-dir.z, 0.0f, dir.x) : eng::Vec3(dir.z, 0.0f, -dir.x);
  }
  return nodes;
}

}  // namespace pathtest
