#pragma once
// The scene's short-lived effect particles (sparks, flashes, tracers, debris, confetti) in one fixed pool:
// plain records stepped once a frame and drawn by the renderer in at most two instanced calls, so a burst
// costs no scene objects and a busy fight no allocation. The pool never grows: when it is full, new
// particles are dropped (and counted), never the frame's memory.
//
// Particles draw their own randomness from a generator of their own, so the game's seeded stream never moves
// because of what is shown.
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace eng {

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Color color;
  float age = 0.0f;
  float life = 0.5f;
  float size = 0.1f;     // half width at birth
  float endSize = 0.0f;  // half width at the end of its life
  float gravity = 0.0f;  // units per second squared, downwards
  float drag = 0.0f;     // fraction of the speed lost per second
  // Glow particles are soft, additive and face the camera; `stretch` > 0 draws them as a streak along their
  // motion, that many seconds of travel long. Solid ones are flat opaque flakes turning about `spinAxis`.
  bool solid = false;
  float stretch = 0.0f;
  Vec3 spinAxis{0.0f, 1.0f, 0.0f};
  float spin = 0.0f;  // radians per second
  float angle = 0.0f;
  bool fade = true;  // glow: the colour dies away with age
};

class Particles {
 public:
  static constexpr int kCapacity = 4096;

  static Particles& Get();

  // False when the pool is full (the particle is dropped).
  bool Emit(const Particle& p);
  // Ages, moves and retires particles; each one lives through at least one step, however short its life.
  void Step(float dt);
  void Clear();

  const std::vector<Particle>& live() const { return _live; }
  int Live() const { return static_cast<int>(_live.size()); }
  // Memory held, in particles: stays at kCapacity however many come and go.
  size_t Reserved() const { return _live.capacity(); }
  uint64_t emitted() const { return _emitted; }
  uint64_t dropped() const { return _dropped; }

  // Uniform in [0, 1), from the particles' own generator.
  float Random01();
  // A unit vector within `coneDegrees` of `axis` (180: any direction).
  Vec3 RandomDirection(const Vec3& axis, float coneDegrees);

 private:
  Particles();
  std::vector<Particle> _live;
  uint64_t _emitted = 0;
  uint64_t _dropped = 0;
  uint32_t _random = 0x9E3779B9u;
};

}  // namespace eng
