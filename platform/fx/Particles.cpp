#include "platform/fx/Particles.h"

#include <algorithm>
#include <cmath>

namespace eng {

Particles& Particles::Get() {
  static Particles particles;
  return particles;
}

Particles::Particles() { _live.reserve(kCapacity); }

bool Particles::Emit(const Particle& p) {
  if (static_cast<int>(_live.size()) >= kCapacity || !(p.life > 0.0f)) {
    ++_dropped;
    return false;
  }
  _live.push_back(p);
  ++_emitted;
  return true;
}

void Particles::Step(float dt) {
  if (!(dt > 0.0f)) return;
  for (size_t i = 0; i < _live.size();) {
    Particle& p = _live[i];
    // A particle that would live less than its first frame (a flash on a slow phone) is still drawn once,
    // half-way through its life, instead of never showing.
    const bool firstStep = p.age == 0.0f && p.life > 0.0f;
    p.age += dt;
    if (firstStep) p.age = std::min(p.age, 0.5f * p.life);
    if (p.age >= p.life) {
      p = _live.back();  // order does not matter: glow adds up, solid flakes are depth-tested
      _live.pop_back();
      continue;
    }
    p.velocity.y -= p.gravity * dt;
    if (p.drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    ++i;
  }
}

void Particles::Clear() { _live.clear(); }

float Particles::Random01() {
  _random ^= _random << 13;
  _random ^= _random >> 17;
  _random ^= _random << 5;
  return static_cast<float>(_random >> 8) / 16777216.0f;
}

Vec3 Particles::RandomDirection(const Vec3& axis, float coneDegrees) {
  const Vec3 forward = Magnitude(axis) > 1e-5f ? Normalize(axis) : Vec3(0.0f, 1.0f, 0.0f);
  // Uniform over the cap: cos of the angle from the axis between 1 and cos(cone).
  const float cone = std::clamp(coneDegrees, 0.0f, 180.0f) * kDeg2Rad;
  const float c = 1.0f - Random01() * (1.0f - std::cos(cone));
  const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  const float turn = 2.0f * kPi * Random01();
  const Vec3 side = std::fabs(forward.y) < 0.9f ? Normalize(Cross(Vec3(0.0f, 1.0f, 0.0f), forward))
                                                : Normalize(Cross(Vec3(1.0f, 0.0f, 0.0f), forward));
  const Vec3 up = Cross(forward, side);
  return forward * c + (side * std::cos(turn) + up * std::sin(turn)) * s;
}

}  // namespace eng
