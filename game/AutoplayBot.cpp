#include "game/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "combat/Enjured.h"
#include "game/Crawd.h"
#include "paths/PathFollower.h"
#include "paths/VertexPath.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"

namespace {

// Crowd x range where the grid's left edge may stand (the steering clamp with a full front row).
constexpr float kMinX = -7.0f;
constexpr float kMaxX = 3.0f;
constexpr float kCrowdWidth = 1.0f;     // three columns of 0.5
constexpr float kObstacleReach = 2.2f;  // half the widest obstacle, half the crowd, an agent and a margin

struct Seen {
  float x;       // across the road, in the road holder's frame
  float ahead;   // along the road
  float weight;  // > 0 wanted, < 0 avoided
  float reach;   // how far across it still counts
};

// The grid's columns run along the crowd's own right, which may face either way in the holder's frame.
float CrowdSide(const Crawd& crowd) {
  const eng::Vec3 right = eng::Rotate(crowd.transform().localRotation(), eng::Axis::Right);
  return eng::Dot(right, eng::Axis::Right) < 0.0f ? -1.0f : 1.0f;
}

// +1 when the road runs along the holder's forward, -1 when against it (the road follower turns its object
// round to face back down the road).
float TravelSign(const Crawd& crowd, const eng::Transform& holder) {
  const PathFollower* follower = crowd.follower.Get();
  const Path* road = follower ? follower->pathV.Get() : nullptr;
  const std::shared_ptr<VertexPath> path = road ? road->path() : nullptr;
  if (!path) return -1.0f;
  const eng::Vec3 travel = path->GetDirectionAtDistance(follower->distanceTravelled, EndOfPathInstruction::Stop);
  return holder.InverseTransformDirection(travel).z < 0.0f ? -1.0f : 1.0f;
}

}  // namespace

float AutoplayBot::ChooseTarget(float currentX) const {
  Crawd* crowd = Crawd::instance;
  const eng::Transform* holder = crowd->transform().parent();
  if (!holder) return currentX;
  eng::Runtime& rt = eng::Runtime::Get();
  std::vector<Seen> seen;
  // What lies on the road ahead of the crowd, in the holder's frame: across its x, ahead along the travel.
  const float travel = TravelSign(*crowd, *holder);
  auto look = [&](const eng::Vec3& world, float minAhead, float weight, float reach) {
    const eng::Vec3 local = holder->InverseTransformPoint(world);
    const float ahead = travel * local.z;
    if (ahead < minAhead || ahead > kLookAhead) return;
    seen.push_back(Seen{local.x, std::max(0.0f, ahead), weight, reach});
  };
  // Obstacles are wide: keep well clear of them.
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("Obstacle"))
    look(o->transform().position(), -1.0f, -4.0f, kObstacleReach);
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("Weapon")) look(o->transform().position(), -1.0f, 1.0f, 1.2f);
  for (Enjured* e : rt.FindObjectsOfType<Enjured>())
    if (e->isenjured) look(e->transform().position(), -1.0f, 2.0f, 1.2f);
  // Enemies right on the crowd are past dodging; those a little ahead are not.
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("Enemy")) look(o->transform().position(), 2.0f, -1.5f, 1.6f);
  const float side = CrowdSide(*crowd);
  float best = currentX, bestScore = -1e9f;
  for (float x = kMinX; x <= kMaxX + 1e-3f; x += 0.5f) {
    const float centre = x + side * kCrowdWidth * 0.5f;
    float score = -0.05f * std::fabs(x - currentX);  // a person does not wander without a reason
    for (const Seen& s : seen) {
      const float across = std::fabs(s.x - centre);
      if (across < s.reach) score += s.weight * (1.0f - across / s.reach) * (1.0f + 10.0f / (1.0f + s.ahead));
    }
    if (score > bestScore) {
      bestScore = score;
      best = x;
    }
  }
  return best;
}

void AutoplayBot::Steer() {
  Crawd* crowd = Crawd::instance;
  if (!crowd) return;
  const float currentX = crowd->transform().localPosition().x;
  // The bot steers before each frame, with the time the last one took. A frame the game stood still in (a
  // pause) took none: the time since the bot last steered is that of the last frame that ran.
  if (eng::Time::deltaTime() > 0.0f) _lastFrameTime = eng::Time::deltaTime();
  _untilNextLook -= _lastFrameTime;
  if (_untilNextLook <= 0.0f) {
    _targetX = ChooseTarget(currentX);
    _untilNextLook = kLookInterval;
  }
  // The crowd moves a set share of a screen-wide drag per pixel, along its own right.
  const float side = CrowdSide(*crowd);
  const float perPixel = side * crowd->UnitsPerPixel();
  const float error = _targetX - currentX;
  float pixels = std::fabs(perPixel) > 1e-6f ? error / perPixel : 0.0f;
  const float width = static_cast<float>(eng::Screen::width());
  const float reach = kHandSpeed * width * eng::Time::deltaTime();
  pixels = std::clamp(pixels, -reach, reach);
  if (std::fabs(error) < 0.05f) pixels = 0.0f;
  if (!_held || _pointerX + pixels < 10.0f || _pointerX + pixels > width - 10.0f) {
    // Lift the finger and put it down again mid-screen (the press frame itself moves nothing).
    if (_held) {
      Release();
      return;
    }
    _pointerX = width * 0.5f;
    _held = true;
    eng::Input::Feed(true, _pointerX, static_cast<float>(eng::Screen::height()) * 0.3f);
    return;
  }
  _pointerX += pixels;
  eng::Input::Feed(true, _pointerX, static_cast<float>(eng::Screen::height()) * 0.3f);
}

void AutoplayBot::Release() {
  _held = false;
  eng::Input::Feed(false, _pointerX, static_cast<float>(eng::Screen::height()) * 0.3f);
}
