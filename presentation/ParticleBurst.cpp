/*
 * Builds particles with random spread and hands them to the shared pool, one burst at a time.
 * Start emits the first burst and Update the later ones. Both go through EmitHere, which works out
 * place and axis and counts the burst, and then Finish, which reads that count to decide whether
 * the object or the component is done. KeptCount thins each burst under reduced motion.
 */
#include "presentation/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/fx/Particles.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/storage/SettingsStore.h"
#include "presentation/GameEffects.h"

static eng::Registration<ParticleBurst> registration("ParticleBurst");

void ParticleBurst::Reflect(eng::TypeBuilder<ParticleBurst>& t) {
  t.Field("count", &ParticleBurst::count)
      .Range(0, 1000)
      .Field("colors", &ParticleBurst::colors)
      .Field("solid", &ParticleBurst::solid)
      .Field("size", &ParticleBurst::size)
      .Range(0, 100)
      .Field("endSize", &ParticleBurst::endSize)
      .Range(0, 100)
      .Field("life", &ParticleBurst::life)
      .Range(0, 60)
      .Field("lifeSpread", &ParticleBurst::lifeSpread)
      .Range(0, 1)
      .Field("speed", &ParticleBurst::speed)
      .Range(0, 1000)
      .Field("speedSpread", &ParticleBurst::speedSpread)
      .Range(0, 1)
      .Field("direction", &ParticleBurst::direction)
      .Field("cone", &ParticleBurst::cone)
      .Range(0, 180)
      .Field("area", &ParticleBurst::area)
      .Field("gravity", &ParticleBurst::gravity)
      .Range(-1000, 1000)
      .Field("drag", &ParticleBurst::drag)
      .Range(0, 100)
      .Field("stretch", &ParticleBurst::stretch)
      .Range(0, 10)
      .Field("spin", &ParticleBurst::spin)
      .Range(0, 100)
      .Field("alongVelocity", &ParticleBurst::alongVelocity)
      .Field("bursts", &ParticleBurst::bursts)
      .Range(1, 100)
      .Field("interval", &ParticleBurst::interval)
      .Range(0, 60)
      .Field("sound", &ParticleBurst::sound)
      .Field("volume", &ParticleBurst::volume)
      .Range(0, 1)
      .Field("reducedMotionKeep", &ParticleBurst::reducedMotionKeep)
      .Range(0, 1)
      .Field("removeObject", &ParticleBurst::removeObject);
}

void ParticleBurst::OnValidate(eng::Validation& v) {
  // Written as a negation so that a NaN life is reported too.
  if (count > 0 && !(life > 0.0f)) v.Warning("life is not positive: the particles would never show");
  std::string error;
  if (!sound.empty() && !eng::AudioSource::FindClip(sound, error)) v.Error("sound: " + error);
  if (alongVelocity && !gameObject().GetComponent<eng::Rigidbody>())
    v.Warning("alongVelocity is set but the object has no Rigidbody: the particles stand still");
}

bool ParticleBurst::ReducedMotion() { return eng::PlayerSettings::ReducedMotion(); }

// The fraction that cannot be shown is carried to the next call. With a keep of 0.3 and single
// flashes, `kept` runs 0.3, 0.6, 0.9, 1.2: the fourth call returns 1 and carries 0.2. With reduced
// motion off, the carry is left as it was.
int ParticleBurst::KeptCount(int wanted) {
  if (!ReducedMotion()) return wanted;
  const float kept = static_cast<float>(wanted) * std::clamp(reducedMotionKeep, 0.0f, 1.0f) + _carry;
  const int whole = static_cast<int>(std::floor(kept));
  _carry = kept - static_cast<float>(whole);
  return whole;
}

int ParticleBurst::Emit(const eng::Vec3& where, const eng::Vec3& axis, const eng::Vec3& baseVelocity) {
  eng::Particles& pool = eng::Particles::Get();
  const int n = KeptCount(count);
  int made = 0;
  for (int i = 0; i < n; ++i) {
    eng::Particle p;
    // Varies a value evenly to both sides: a life of 0.3 with a fraction of 0.3 lands between 0.21
    // and 0.39.
    const auto spread = [&](float value, float fraction) {
      return value * (1.0f + fraction * (2.0f * pool.Random01() - 1.0f));
    };
    p.position = where + eng::Vec3(area.x * (2.0f * pool.Random01() - 1.0f), area.y * (2.0f * pool.Random01() - 1.0f),
                                   area.z * (2.0f * pool.Random01() - 1.0f));
    // The base velocity is added after the spread, so only the particle's own speed varies.
    p.velocity = baseVelocity + pool.RandomDirection(axis, cone) * spread(speed, speedSpread);
    // Three colours and a draw of 0.7 give 2.1, so index 2. The cap keeps a product that reaches
    // the size within the list.
    p.color = colors.empty()
                  ? eng::Color{1, 1, 1, 1}
                  : colors[std::min(colors.size() - 1, static_cast<size_t>(pool.Random01() * colors.size()))];
    p.life = spread(life, lifeSpread);
    p.size = size;
    p.endSize = endSize;
    p.gravity = gravity;
    p.drag = drag;
    p.solid = solid;
    p.stretch = stretch;
    if (solid) {
      p.spinAxis = pool.RandomDirection(eng::Vec3(0.0f, 1.0f, 0.0f), 180.0f);
      p.spin = spin * (0.5f + pool.Random01());
      // A random starting angle keeps the flakes of one burst from turning in step.
      p.angle = 2.0f * eng::kPi * pool.Random01();
    }
    // The pool can turn a particle down, so the result may be lower than the number asked for.
    if (pool.Emit(p)) ++made;
  }
  return made;
}

void ParticleBurst::EmitHere() {
  const eng::Transform& t = transform();
  eng::Vec3 axis = eng::Rotate(t.rotation(), direction);
  eng::Vec3 base(0.0f);
  if (alongVelocity) {
    if (const auto* body = gameObject().GetComponent<eng::Rigidbody>()) {
      // The particles ride with the object: a tracer's streak stays on its bullet.
      base = body->velocity;
      axis = body->velocity;
    }
  }
  Emit(t.position(), axis, base);
  // Must come before the count goes up, since zero marks the first burst. The sound plays even if
  // reduced motion left no particles.
  if (_done == 0) GameEffects::PlaySound(sound, volume);
  ++_done;
  // Time beyond the interval is dropped: with 0.2 between bursts, one made at 0.23 is still
  // followed by a full 0.2, and a long frame yields one burst, not several.
  _sinceLast = 0.0f;
}

void ParticleBurst::Finish() {
  if (_done < bursts) return;
  if (removeObject)
    eng::Destroy(gameObject());
  else
    SetEnabled(false);  // done: a bullet carrying a tracer costs its frames nothing more
}

// A single burst is finished here, before any Update.
void ParticleBurst::Start() {
  EmitHere();
  Finish();
}

void ParticleBurst::Update() {
  // Keeps a finished component quiet if it is enabled again or its object is still waiting to be
  // removed.
  if (_done >= bursts) return;
  _sinceLast += eng::Time::deltaTime();
  if (_sinceLast < interval) return;
  EmitHere();
  Finish();
}
