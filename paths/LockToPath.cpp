/*
 * Finds the place on the path nearest to the object, steps _positionOffset along from there and
 * turns the object towards that point.
 */
#include "paths/LockToPath.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

static eng::Registration<LockToPath> registration("LockToPath");

void LockToPath::Reflect(eng::TypeBuilder<LockToPath>& t) {
  t.Base<UsePath>().Field("_positionOffset", &LockToPath::_positionOffset);
}

void LockToPath::Start() {
  const Path* path = pathV.Get();
  const std::shared_ptr<VertexPath> vp = path ? path->path() : nullptr;
  if (!vp) {
    eng::Log::Warning("LockToPath on '" + gameObject().Path() + "': no path to turn towards.");
    return;
  }
  eng::Transform& own = transform();
  const eng::Vec3 position = own.position();
  const float d = vp->GetClosestTimeOnPath(position) * vp->length;
  eng::Log::Info(eng::ShortestText(d));
  // A negative sum is possible: 4 along with the offset of -10 asks for -6, hence the Loop
  // instruction.
  const eng::Vec3 q = vp->GetPointAtDistance(d + _positionOffset, EndOfPathInstruction::Loop);
  own.LookAt(eng::Vec3(q.x, position.y, q.z), eng::Axis::Up);
}
