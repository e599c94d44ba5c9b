/*
 * Moves the object onto the nearest place of the path at start-up and takes over the path's
 * rotation there without roll, optionally shifting it sideways at random.
 */
#include "paths/MagneticToPath.h"

#include "platform/core/Random.h"

static eng::Registration<MagneticToPath> registration("MagneticToPath");

void MagneticToPath::Reflect(eng::TypeBuilder<MagneticToPath>& t) {
  t.Base<UsePath>().Field("dependPath", &MagneticToPath::dependPath);
}

void MagneticToPath::Start() {
  const Path* path = pathV.Get();
  if (!path) return;
  const std::shared_ptr<VertexPath> vp = path->path();
  if (!vp) return;  // not built yet: nothing to snap to
  eng::Transform& own = transform();
  const float d = vp->GetClosestTimeOnPath(own.position()) * vp->length;
  own.SetPosition(vp->GetPointAtDistance(d, EndOfPathInstruction::Loop));
  const eng::Vec3 e = eng::ToEuler(vp->GetRotationAtDistance(d, EndOfPathInstruction::Loop));
  own.SetRotation(eng::Euler(e.x, e.y, 0.0f));
  if (dependPath) {
    const float w = path->pathWidht;
    // Runs after SetRotation because right() must follow the new heading for the shift to go
    // across the path.
    own.SetPosition(own.position() + own.right() * eng::Random::Range(-w, w));
  }
}
