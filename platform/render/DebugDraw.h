#pragma once
// Debug-draw primitives collected per frame: lines, spheres and arrows with colours. Components that draw
// in the debug view (the editor's gizmos) implement DebugDrawSource; the renderer's debug view clears the
// shared collector, gathers every source and draws what was collected. Nothing here touches a graphics API,
// so the game, the tools and the tests use it without a window.
//
// Kept in the header: the collector is a few vectors, and game code that draws must link without the
// renderer (headless runs, tools, tests).
#include <cmath>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/physics/WorldShape.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace eng {

class DebugDraw {
 public:
  struct Line {
    Vec3 from;
    Vec3 to;
    Color color;
  };
  struct Sphere {
    Vec3 centre;
    float radius;
    Color color;
  };
  struct Arrow {
    Vec3 from;
    Vec3 to;
    Color color;
  };

  void DrawLine(const Vec3& from, const Vec3& to, const Color& color) { _lines.push_back({from, to, color}); }
  void DrawSphere(const Vec3& centre, float radius, const Color& color) { _spheres.push_back({centre, radius, color}); }
  void DrawArrow(const Vec3& from, const Vec3& to, const Color& color) { _arrows.push_back({from, to, color}); }

  // A collider's shape as a wireframe: a sphere's three circles, a capsule's end rings, side lines and cap
  // arcs, a box's twelve edges.
  void DrawShape(const WorldShape& shape, const Color& color, int circleSteps = 16) {
    if (circleSteps < 4) circleSteps = 4;
    if (shape.kind == ShapeKind::Sphere) {
      DrawSphere(shape.p0, shape.radius, color);
      return;
    }
    if (shape.kind == ShapeKind::Box) {
      Vec3 corner[8];
      for (int i = 0; i < 8; ++i)
        corner[i] = shape.p0 + shape.axes[0] * (shape.halfExtents.x * ((i & 1) ? 1.0f : -1.0f)) +
                    shape.axes[1] * (shape.halfExtents.y * ((i & 2) ? 1.0f : -1.0f)) +
                    shape.axes[2] * (shape.halfExtents.z * ((i & 4) ? 1.0f : -1.0f));
      for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
          if (!(i & bit)) DrawLine(corner[i], corner[i | bit], color);
      return;
    }
    // Capsule: an axis (or any direction when the ends meet) and two directions across it.
    Vec3 axis = shape.p1 - shape.p0;
    const float length = Magnitude(axis);
    axis = length > kNormalizeEpsilon ? axis / length : Axis::Up;
    Vec3 u = Cross(axis, std::fabs(axis.y) < 0.9f ? Axis::Up : Axis::Right);
    u = Normalize(u);
    const Vec3 v = Cross(axis, u);
    const float r = shape.radius;
    Vec3 prev0 = shape.p0 + u * r, prev1 = shape.p1 + u * r;
    for (int i = 1; i <= circleSteps; ++i) {
      const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(circleSteps);
      const Vec3 d = (u * std::cos(t) + v * std::sin(t)) * r;
      DrawLine(prev0, shape.p0 + d, color);
      DrawLine(prev1, shape.p1 + d, color);
      prev0 = shape.p0 + d;
      prev1 = shape.p1 + d;
    }
    for (const Vec3& side : {u, -u, v, -v}) DrawLine(shape.p0 + side * r, shape.p1 + side * r, color);
    // Half circles over each end, in the two planes through the axis.
    const int half = circleSteps / 2;
    for (const Vec3& across : {u, v}) {
      Vec3 a0 = shape.p0 + across * r, a1 = shape.p1 + across * r;
      for (int i = 1; i <= half; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(half);
        const Vec3 d = across * (std::cos(t) * r), out = axis * (std::sin(t) * r);
        DrawLine(a0, shape.p0 + d - out, color);
        DrawLine(a1, shape.p1 + d + out, color);
        a0 = shape.p0 + d - out;
        a1 = shape.p1 + d + out;
      }
    }
  }

  // Keeps the capacity, so a steady debug view allocates nothing after its first frames.
  void Clear() {
    _lines.clear();
    _spheres.clear();
    _arrows.clear();
  }
  bool empty() const { return _lines.empty() && _spheres.empty() && _arrows.empty(); }

  const std::vector<Line>& lines() const { return _lines; }
  const std::vector<Sphere>& spheres() const { return _spheres; }
  const std::vector<Arrow>& arrows() const { return _arrows; }

  // Everything as plain segments for a line renderer: a sphere as three circles in the axis planes, an
  // arrow as its shaft and two head strokes. Fully transparent primitives (picking helpers) are dropped.
  void AppendSegments(std::vector<Line>& out, int circleSteps = 16) const {
    if (circleSteps < 3) circleSteps = 3;
    for (const Line& l : _lines)
      if (l.color.a > 0.0f) out.push_back(l);
    for (const Sphere& s : _spheres) {
      if (s.color.a <= 0.0f) continue;
      for (int plane = 0; plane < 3; ++plane) {
        Vec3 prev = s.centre + CirclePoint(plane, 0.0f) * s.radius;
        for (int i = 1; i <= circleSteps; ++i) {
          const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(circleSteps);
          const Vec3 next = s.centre + CirclePoint(plane, t) * s.radius;
          out.push_back({prev, next, s.color});
          prev = next;
        }
      }
    }
    for (const Arrow& a : _arrows) {
      if (a.color.a <= 0.0f) continue;
      out.push_back({a.from, a.to, a.color});
      const Vec3 v = a.to - a.from;
      const float len = Magnitude(v);
      if (len <= kNormalizeEpsilon) continue;
      const Vec3 d = v / len;
      Vec3 side = Normalize(Cross(Axis::Up, d));
      if (side == Vec3(0.0f)) side = Axis::Right;
      const float head = len * 0.2f;
      out.push_back({a.to, a.to - d * head + side * (head * 0.5f), a.color});
      out.push_back({a.to, a.to - d * head - side * (head * 0.5f), a.color});
    }
  }

  // The collector of the current frame, shared by the renderer's debug view and whoever fills it.
  static DebugDraw& Frame() {
    static DebugDraw frame;
    return frame;
  }

 private:
  static Vec3 CirclePoint(int plane, float t) {
    const float c = std::cos(t), s = std::sin(t);
    if (plane == 0) return Vec3(c, s, 0.0f);
    if (plane == 1) return Vec3(c, 0.0f, s);
    return Vec3(0.0f, c, s);
  }

  std::vector<Line> _lines;
  std::vector<Sphere> _spheres;
  std::vector<Arrow> _arrows;
};

// A component that has something to show in the debug view. OnDrawGizmosSelected is called in addition
// for the object selected in an editor or inspector.
class DebugDrawSource {
 public:
  virtual ~DebugDrawSource() = default;
  virtual void OnDrawGizmos(DebugDraw& /*draw*/) const {}
  virtual void OnDrawGizmosSelected(DebugDraw& /*draw*/) const {}
};

// Gathers the sources on enabled components of active objects of the running scenes.
inline void CollectDebugDraw(const Runtime& runtime, DebugDraw& draw, const SceneObject* selected = nullptr) {
  for (Component* c : runtime.FindObjectsOfType<Component>()) {
    const auto* source = dynamic_cast<const DebugDrawSource*>(c);
    if (!source) continue;
    source->OnDrawGizmos(draw);
    if (&c->gameObject() == selected) source->OnDrawGizmosSelected(draw);
  }
}

// The debug view shows everything, as an editor does with all gizmos on: every source draws as if its object
// were selected too.
inline void CollectAllDebugDraw(const Runtime& runtime, DebugDraw& draw) {
  for (Component* c : runtime.FindObjectsOfType<Component>()) {
    const auto* source = dynamic_cast<const DebugDrawSource*>(c);
    if (!source) continue;
    source->OnDrawGizmos(draw);
    source->OnDrawGizmosSelected(draw);
  }
}

// Gathers the sources of object trees that are not playing (a scene loaded by an editor tool): their
// components draw while editing too. Objects switched off are skipped with their children.
inline void CollectDebugDraw(const std::vector<SceneObject*>& roots, DebugDraw& draw,
                             const SceneObject* selected = nullptr) {
  std::vector<const SceneObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (!o || o->isDestroyed() || !o->activeSelf()) continue;
    for (const auto& c : o->components()) {
      const auto* source = dynamic_cast<const DebugDrawSource*>(c.get());
      if (!source || !c->enabled()) continue;
      source->OnDrawGizmos(draw);
      if (o == selected) source->OnDrawGizmosSelected(draw);
    }
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

}  // namespace eng
