/*
 * Derives world poses by walking up the parent chain on each call and caches nothing, so a changed
 * local pose shows in descendants at once. World setters convert their argument into the parent's
 * space and store only local values. SetParent updates both sides of the link, the child's parent
 * and the parent's child list, before it tells the owning object.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace eng {

const Lifetime& Transform::GetLifetime() const { return _owner->GetLifetime(); }

void Transform::SetLocalPosition(const Vec3& p) { _localPosition = p; }
void Transform::SetLocalRotation(const Quat& q) { _localRotation = NormalizeQuat(q); }
void Transform::SetLocalScale(const Vec3& s) { _localScale = s; }

Vec3 Transform::position() const {
  if (!_parent) return _localPosition;
  return _parent->TransformPoint(_localPosition);
}

Quat Transform::rotation() const {
  if (!_parent) return _localRotation;
  return _parent->rotation() * _localRotation;
}

Vec3 Transform::lossyScale() const {
  if (!_parent) return _localScale;
  // Multiplies per axis and leaves rotation out, so under a rotated parent with uneven scale the
  // result is an approximation.
  return _parent->lossyScale() * _localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  // Scale, then rotation, then translation. With scale 2, position (10, 0, 0), no rotation and no
  // parent, (1, 0, 0) becomes (12, 0, 0).
  const Vec3 scaled = local * _localScale;
  const Vec3 inParent = _localPosition + eng::Rotate(_localRotation, scaled);
  return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Undoes TransformPoint in reverse: the ancestors' poses come off first, from the root down,
  // then this one's translation, rotation and scale.
  const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
  const Vec3 unrotated = eng::Rotate(Inverse(_localRotation), inParent - _localPosition);
  // A zero scale flattens its axis and has no inverse, so that coordinate comes back as 0.
  auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return Vec3(safeDiv(unrotated.x, _localScale.x), safeDiv(unrotated.y, _localScale.y),
              safeDiv(unrotated.z, _localScale.z));
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
               glm::scale(Mat4(1.0f), _localScale);
  return _parent ? _parent->localToWorldMatrix() * local : local;
}

void Transform::SetPosition(const Vec3& p) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(const Quat& q) {
  const Quat n = NormalizeQuat(q);
  // World rotation is parent times local, so the parent's inverse goes on the left.
  _localRotation = _parent ? NormalizeQuat(Inverse(_parent->rotation()) * n) : n;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(const Vec3& direction) { SetRotation(LookRotation(direction, Axis::Up)); }
void Transform::SetUp(const Vec3& direction) {
  SetRotation(FromToRotation(Axis::Up, direction));
}

void Transform::Translate(const Vec3& delta, Space space) {
  if (space == Space::World) {
    SetPosition(position() + delta);
  } else {
    // TransformDirection rotates but does not scale, so a delta of length 1 moves one world unit
    // even on a scaled object.
    SetPosition(position() + TransformDirection(delta));
  }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    SetLocalRotation(_localRotation * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  const Vec3 d = worldPoint - position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (SqrMagnitude(d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on '" + _owner->name +
               "' (" + std::to_string(childCount()) + " children)");
    return nullptr;
  }
  return _children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : _children)
    if (c->_owner->name == childName) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase: with three children, index 5 becomes 2, which is last place.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::DetachChild(Transform* child) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it != _children.end()) _children.erase(it);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  // IsChildOf is true for the transform itself, so this also refuses self-parenting. Either case
  // would close a loop that the parent walks never leave.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Transform.SetParent: cannot put '" + _owner->name + "' under its own descendant '" +
               newParent->_owner->name + "'");
    return;
  }
  // These walk the old parent chain, so they must be read before the link changes.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (_parent) _parent->DetachChild(this);
  _parent = newParent;
  if (_parent) _parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = _parent ? _parent->lossyScale() : Vec3(1.0f);
    // World scale 6 under a parent scale of 2 gives local 3; under a zero parent scale the world
    // value is stored unchanged.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
    _localScale = Vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
  }
  _owner->OnParentChanged();
}

}  // namespace eng
