#pragma once
// A burst of effect particles from its object's place, on the object's first frame: muzzle flashes, hit
// sparks, debris, a lost agent's flash, confetti. Optionally a few bursts in a row, and a sound with the first. An
// effect template made of one of these removes itself once it has emitted
// (`removeObject`); on a moving object (a bullet's tracer) it emits along the object's motion instead and
// leaves the object alone.
//
// With the player's "ReducedMotion" setting on, only `reducedMotionKeep` of the particles are made (a single
// flash shows that often), and fast moves are the designer's to leave out by setting it to 0.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

class ParticleBurst : public eng::Component {
 public:
  static constexpr const char* kReducedMotionKey = "ReducedMotion";

  int count = 8;
  std::vector<eng::Color> colors;  // each particle takes one at random; white when empty
  bool solid = false;              // opaque turning flakes instead of soft glow
  float size = 0.1f;               // half width at birth, world units
  float endSize = 0.0f;
  float life = 0.3f;                      // seconds
  float lifeSpread = 0.3f;                // fraction of `life` each particle may differ by
  float speed = 3.0f;                     // units per second
  float speedSpread = 0.5f;               // fraction of `speed`
  eng::Vec3 direction{0.0f, 1.0f, 0.0f};  // in the object's frame
  float cone = 180.0f;                    // degrees around `direction`
  eng::Vec3 area{0.0f};                   // half extents of the box particles start in
  float gravity = 0.0f;
  float drag = 0.0f;
  float stretch = 0.0f;  // > 0: streaks this many seconds of travel long
  float spin = 0.0f;     // flakes: radians per second, at most
  // Emit along the object's body's velocity (a tracer riding with its bullet), at that speed.
  bool alongVelocity = false;
  int bursts = 1;
  float interval = 0.2f;  // seconds between bursts
  std::string sound;      // a clip (GameEffects::PlaySound) played with the first burst; empty: silent
  float volume = 0.5f;
  float reducedMotionKeep = 1.0f;
  bool removeObject = true;

  // Emits one burst now at `where` with `axis` as the direction (world frame); returns the particles made.
  int Emit(const eng::Vec3& where, const eng::Vec3& axis, const eng::Vec3& baseVelocity);
  // Under reduced motion, how many of `wanted` particles are made; across calls, so a burst of one shows
  // `reducedMotionKeep` of the times.
  int KeptCount(int wanted);
  static bool ReducedMotion();

  void Start() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<ParticleBurst>& t);

 private:
  void EmitHere();
  void Finish();
  int _done = 0;
  float _sinceLast = 0.0f;
  float _carry = 0.0f;
};
