/*
 * Picks a random route through the node graph, turns it into the road path and maps the crowd's
 * progress back onto route nodes. CreateNods drives the build: it repeats ChooseRoute until a walk
 * has no repeats or the attempts run out, then calls GeneratePath and lastly the spawner.
 * _randomNodes and _timesNodes are the shared result, with the same index meaning the same node in
 * both. The player queries read them through GetIndexNodePlayer and cope with both being empty, as
 * they are before the first build or after a failed one.
 */
#include "level/NodesPath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>

#include "game/Crawd.h"
#include "game/GameManager.h"
#include "level/NodeSerialisableObject.h"
#include "level/Spawner.h"
#include "paths/BezierPath.h"
#include "paths/PathFollower.h"
#include "paths/PathReload.h"
#include "paths/VertexPath.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"
#include "platform/scene/SceneObject.h"

using eng::Vec3;
using Game::Traffic::Node;

NodesPath* NodesPath::instance = nullptr;

namespace {
eng::Registration<NodesPath> registration("NodesPath");

// Draws tested for one step before an untested draw is taken.
constexpr int kTestedDraws = 101;

// Turns `from` towards `to` through the angle between them by the fraction t; the length goes linearly.
Vec3 SlerpVector(const Vec3& from, const Vec3& to, float t) {
  t = eng::Clamp01(t);
  const float lf = eng::Magnitude(from), lt = eng::Magnitude(to);
  const float length = lf + (lt - lf) * t;
  // A vector this short has no usable direction to turn, so the two are blended in a straight
  // line.
  if (lf <= eng::kNormalizeEpsilon || lt <= eng::kNormalizeEpsilon) return eng::Lerp(from, to, t);
  const Vec3 a = from / lf, b = to / lt;
  // Rounding can push the dot product of two unit vectors just past 1, where the arc cosine is
  // undefined.
  const float cosine = eng::Clamp(eng::Dot(a, b), -1.0f, 1.0f);
  const float theta = eng::Acos(cosine);
  // Nearly parallel vectors give a cross product too small to serve as an axis.
  if (theta < 1e-5f) return a * length;
  Vec3 axis = eng::Cross(a, b);
  if (eng::Magnitude(axis) <= 1e-7f) {
    // Opposite directions: any axis at right angles will do; prefer turning about the vertical.
    axis = eng::Cross(a, eng::Axis::Up);
    if (eng::Magnitude(axis) <= 1e-7f) axis = eng::Cross(a, eng::Axis::Right);
  }
  return eng::Rotate(eng::AngleAxis(theta * t * eng::kRad2Deg, eng::Normalize(axis)), a) * length;
}
}  // namespace

void NodesPath::Reflect(eng::TypeBuilder<NodesPath>& t) {
  t.Field("nodeSerialisable", &NodesPath::nodeSerialisable)
      .Field("spawner", &NodesPath::spawner)
      .Field("startNode", &NodesPath::startNode)
      .Field("nodesLoop", &NodesPath::nodesLoop)
      .Range(0, 10000)
      .Field("pointToAdd", &NodesPath::pointToAdd)
      .Range(1, 100)
      .Op("CreateNods", &NodesPath::CreateNods);
}

const std::vector<eng::Ref<Node>>& NodesPath::nodes() const {
  // Static, so the returned reference stays valid when there is no graph.
  static const std::vector<eng::Ref<Node>> kNone;
  return nodeSerialisable ? nodeSerialisable->listNode : kNone;
}

void NodesPath::Awake() {
  instance = this;
  _pathReload = eng::Ref<PathReload>(GetComponent<PathReload>());
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { ResetRoute(); });
}

void NodesPath::Start() { ResetRoute(); }

void NodesPath::OnDestroy() {
  // A later scene must not reach a generator that is gone.
  if (instance == this) instance = nullptr;
}

void NodesPath::OnValidate(eng::Validation& v) {
  if (!nodeSerialisable) v.Error("nodeSerialisable (the road node graph) is not set");
  if (!GetComponent<PathReload>()) v.Error("needs a PathReload on the same object (the road path it builds)");
  if (!spawner) v.Warning("spawner is not set; the track will not be populated");
  // ChooseRoute adds the first two nodes before it looks at nodesLoop.
  if (nodesLoop < 2) v.Warning("nodesLoop is " + std::to_string(nodesLoop) + "; every route will have 2 nodes");
  if (pointToAdd < 1) v.Warning("pointToAdd is " + std::to_string(pointToAdd) + "; 1 or more gives rounded bends");
}

void NodesPath::ResetRoute() {
  _randomNodes.clear();
  CreateNods();
}

// Needs an empty _randomNodes and a list of at least two entries, both ensured by CreateNods. The
// upper bound of the integer Range is exclusive, so a list of two can only start at index 0.
NodesPath::Attempt NodesPath::ChooseRoute() {
  const std::vector<eng::Ref<Node>>& list = nodes();
  std::unordered_set<const Node*> visited;

  // The last node of the list never starts a route.
  startNode = eng::Random::Range(0, static_cast<int>(list.size()) - 1);
  Node* first = list[static_cast<size_t>(startNode)].Get();
  if (!first) return Attempt::Broken;
  _randomNodes.emplace_back(first);
  visited.insert(first);
  if (first->Links.empty()) return Attempt::Unlinked;

  _randomStartNode = eng::Random::Range(0, static_cast<int>(first->Links.size()));
  Node* second = first->Links[static_cast<size_t>(_randomStartNode)].Get();
  if (!second) return Attempt::Broken;
  _randomNodes.emplace_back(second);
  visited.insert(second);

  const Node* previous = first;
  Node* current = second;
  // With nodesLoop 5 this makes at most 3 steps, for 5 nodes in all.
  for (int step = 0; step < nodesLoop - 2; ++step) {
    // A single link is only the way back. Stopping at such a dead end still gives a valid, shorter
    // route.
    if (current->Links.size() < 2) {
      eng::Log::Info("Path is Done");
      break;
    }
    const int count = static_cast<int>(current->Links.size());
    bool accepted = false;
    // Draws are repeated until one is neither gone nor already on the route. With one free
    // neighbour among three, missing it 101 times has a chance of about 2 in 10^18, so running out
    // in practice means that no neighbour is free.
    for (int draw = 0; draw < kTestedDraws && !accepted; ++draw) {
      _randomNode = eng::Random::Range(0, count);
      const Node* c = current->Links[static_cast<size_t>(_randomNode)].Get();
      accepted = c && c != previous && !visited.count(c);
    }
    // This draw may land on a visited or missing node; the result then becomes Repeat or Broken
    // and CreateNods tries again.
    if (!accepted) _randomNode = eng::Random::Range(0, count);
    Node* next = current->Links[static_cast<size_t>(_randomNode)].Get();
    if (!next) return Attempt::Broken;
    _randomNodes.emplace_back(next);
    visited.insert(next);
    eng::Log::Info("I Value " + std::to_string(step));
    eng::Log::Info("Nodes Value " + std::to_string(nodesLoop - 3));
    previous = current;
    current = next;
  }
  // The set holds a node once however often it was walked: a route of 5 entries with one node
  // twice has 4 in visited.
  return visited.size() == _randomNodes.size() ? Attempt::Done : Attempt::Repeat;
}

void NodesPath::CreateNods() {
  const std::string where = "NodesPath on '" + gameObject().Path() + "'";
  // A direct call must not extend the previous route.
  _randomNodes.clear();
  if (!nodeSerialisable) {
    eng::Log::Error(where + ": nodeSerialisable is not set; no route built");
    return;
  }
  const size_t graphSize = nodes().size();
  if (graphSize < 2) {
    eng::Log::Error(where + ": the graph has " + std::to_string(graphSize) +
                    " nodes and a route needs at least 2; no route built");
    return;
  }

  std::vector<eng::Ref<Node>> best;  // the longest repeat-free route of the thrown-away attempts
  std::unordered_set<const Node*> reportedUnlinked;
  int thrownAway = 0;
  bool done = false;
  for (int attempt = 0; attempt < kMaxRouteAttempts; ++attempt) {
    _randomNodes.clear();
    const Attempt result = ChooseRoute();
    if (result == Attempt::Done) {
      done = true;
      break;
    }
    if (result == Attempt::Repeat) {
      ++thrownAway;
    } else if (result == Attempt::Unlinked && reportedUnlinked.insert(_randomNodes[0].Get()).second) {
      eng::Log::Warning(where + ": start node '" + _randomNodes[0]->gameObject().name +
                        "' has no links; another start is drawn");
    }
    std::unordered_set<const Node*> seen;
    // Counts the leading nodes up to the first missing or repeated one: a walk A, B, C, A yields
    // 3. Only a strictly longer prefix replaces best, so the earliest of equals is kept.
    size_t valid = 0;
    while (valid < _randomNodes.size() && _randomNodes[valid] && seen.insert(_randomNodes[valid].Get()).second) ++valid;
    if (valid > best.size()) best.assign(_randomNodes.begin(), _randomNodes.begin() + static_cast<long>(valid));
  }
  if (!done) {
    eng::Log::Error(where + ": no route without repeated or missing nodes after " + std::to_string(kMaxRouteAttempts) +
                    " attempts; the longest one found (" + std::to_string(best.size()) + " nodes) is used");
    // best can hold fewer than two nodes when no start led anywhere; GeneratePath then reports it
    // and builds nothing.
    _randomNodes = best;
  }
  GeneratePath();
  if (Spawner* s = spawner.Get()) s->InstWall();
  for (int i = 0; i < thrownAway; ++i) eng::Log::Info("Duplicates exist");
}

// Both in and out are unit vectors from the node towards its neighbours. The arc starts on the
// incoming road 5 from the node and ends 5 along the outgoing one. For a node at the origin, in
// (-1, 0, 0) and out (0, 0, 1), the centre is (-5, 0, 5) and the arc runs from (-5, 0, 0) through
// about (-1.46, 0, 1.46) to (0, 0, 5).
void NodesPath::AppendBend(const Vec3& node, const Vec3& in, const Vec3& out) {
  const Vec3 a = in * kBendRadius, b = out * kBendRadius;
  const Vec3 centre = node + a + b;
  if (pointToAdd == 0) {
    // One point for a single step: the middle of the arc keeps the corner rounded and symmetric.
    points->push_back(centre + SlerpVector(-b, -a, 0.5f));
    return;
  }
  // Both ends are included; the zero case has already returned, so the division is sound.
  for (int s = 0; s <= pointToAdd; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(pointToAdd);
    points->push_back(centre + SlerpVector(-b, -a, t));
  }
}

void NodesPath::GeneratePath() {
  points.emplace();
  // Cleared before the early returns, so a failed build leaves no times of an older route behind.
  _timesNodes.clear();
  const size_t n = _randomNodes.size();
  if (n < 2) {
    eng::Log::Error("random Nodes count < 2");
    return;
  }
  std::vector<Vec3> p(n);
  // Each reference is good here: a finished walk has no missing node, and best was cut before the
  // first one.
  for (size_t i = 0; i < n; ++i) p[i] = _randomNodes[i]->position();

  points->push_back(p[0]);
  for (size_t i = 1; i + 1 < n; ++i) {
    const Vec3 in = eng::Normalize(p[i - 1] - p[i]);
    const Vec3 out = eng::Normalize(p[i + 1] - p[i]);
    // The dot product is -1 on a straight run and 0 at a right angle, so a turn of up to about 78
    // degrees gets no anchor and the path goes from the anchor before it to the one after.
    if (eng::Dot(in, out) <= -0.2f) continue;  // runs on nearly straight: no point
    if (pointToAdd >= 0) AppendBend(p[i], in, out);
  }
  points->push_back(p[n - 1]);

  PathReload* reload = _pathReload.Get();
  if (!reload) {
    eng::Log::Error("NodesPath on '" + gameObject().Path() + "': no PathReload on its object; no road path built");
    return;
  }
  reload->bezierPath = std::make_shared<BezierPath>(std::span<const Vec3>(*points), false, PathSpace::xyz);
  reload->PathCreated();
  const std::shared_ptr<VertexPath> vp = reload->path();

  _timesNodes.assign(n, 0.0f);
  // A rounded or skipped node does not lie on the path itself, so the time of the nearest path
  // point stands for it.
  for (size_t i = 1; i + 1 < n; ++i) _timesNodes[i] = vp ? vp->GetClosestTimeOnPath(p[i]) : 0.0f;
  _timesNodes[n - 1] = 1.0f;
  // The road can pass an earlier node again, which would make a later node's time come out smaller.
  _timesNodes[0] = 0.0f;
  // Carries the largest time so far forward: 0, 0.4, 0.3, 1 becomes 0, 0.4, 0.4, 1.
  // GetIndexNodePlayer relies on this order.
  for (size_t j = 0; j + 2 < n; ++j)
    if (_timesNodes[j + 1] < _timesNodes[j]) _timesNodes[j + 1] = _timesNodes[j];
  _timesNodes[n - 1] = 1.0f;
}

float NodesPath::PlayerTime() const {
  if (!Crawd::instance || !Crawd::instance->follower) return 0.0f;
  return Crawd::instance->follower->timer;
}

int NodesPath::GetIndexNodePlayer() const {
  const float t = PlayerTime();
  // Searches from the end with a strict comparison. With times 0, 0.4, 0.4, 1 the crowd at 0.5
  // gets index 2, but at exactly 0.4 still index 0.
  for (int i = static_cast<int>(_timesNodes.size()) - 1; i >= 1; --i)
    if (_timesNodes[static_cast<size_t>(i)] < t) return i;
  return 0;
}

Node* NodesPath::GetNodeOfPlayer() const {
  const int i = GetIndexNodePlayer();
  return i < static_cast<int>(_randomNodes.size()) ? _randomNodes[static_cast<size_t>(i)].Get() : nullptr;
}

float NodesPath::GetNodeTimeOfPlayer() const {
  const int i = GetIndexNodePlayer();
  return i < static_cast<int>(_timesNodes.size()) ? _timesNodes[static_cast<size_t>(i)] : 0.0f;
}

Node* NodesPath::GetRandomNodeNextPlayer() const {
  const size_t i = static_cast<size_t>(GetIndexNodePlayer());
  if (i >= _randomNodes.size()) return nullptr;
  const Node* here = _randomNodes[i].Get();
  if (!here || here->Links.empty()) return nullptr;
  // At the end of the route there is no next node, and any living neighbour will do.
  const Node* ahead = i + 1 < _randomNodes.size() ? _randomNodes[i + 1].Get() : nullptr;
  // Five draws can all miss: with two links, one of them the next route node, that happens 1 time
  // in 32. Callers must accept nullptr even where a side road exists.
  for (int draw = 0; draw < 5; ++draw) {
    const int r = eng::Random::Range(0, static_cast<int>(here->Links.size()));
    Node* c = here->Links[static_cast<size_t>(r)].Get();
    if (c && c != ahead) return c;
  }
  return nullptr;
}

void NodesPath::OnDrawGizmosSelected(eng::DebugDraw& draw) const {
  if (!points) return;
  for (const Vec3& p : *points) draw.DrawSphere(p, 0.11f, eng::Color{0.0f, 1.0f, 0.0f, 1.0f});
}
