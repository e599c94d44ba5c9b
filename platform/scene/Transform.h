#pragma once
// Position, rotation and scale of a scene object, relative to its parent, plus the UI rectangle of objects
// that are laid out on screen. The world pose is derived from the parent chain on request.
#include <string_view>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/core/Math.h"

namespace eng {

class SceneObject;

enum class Space { Self, World };

// Layout of a UI element: anchors and pivot in parent-rectangle fractions, size and offset in pixels.
struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return *_owner; }
  const Lifetime& GetLifetime() const;

  // Local pose.
  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return ToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

  Vec3 right() const { return eng::Rotate(rotation(), Axis::Right); }
  Vec3 up() const { return eng::Rotate(rotation(), Axis::Up); }
  Vec3 forward() const { return eng::Rotate(rotation(), Axis::Forward); }
  // Turns the object so that its forward axis points along `direction` (up kept as close to world up).
  void SetForward(const Vec3& direction);
  void SetUp(const Vec3& direction);

  // Moves along the object's own axes (Space::Self) or the world's.
  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Axis::Up);

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return eng::Rotate(rotation(), local); }
  Vec3 InverseTransformDirection(const Vec3& world) const { return eng::Rotate(Inverse(rotation()), world); }
  Mat4 localToWorldMatrix() const;

  // Hierarchy.
  Transform* parent() const { return _parent; }
  Transform& root();
  // With worldPositionStays the world pose is kept and the local pose recomputed; otherwise the local pose
  // is kept. Re-parenting under one's own descendant is refused with an error line.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  // Direct child by name, or nullptr.
  Transform* Find(std::string_view childName) const;
  const std::vector<Transform*>& children() const { return _children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  // UI rectangle (`rect` is declared below the pose).
  Vec2 rectSize() const { return rect.sizeDelta; }
  void SetRectSize(const Vec2& size) { rect.sizeDelta = size; }
  void SetRectWidth(float width) { rect.sizeDelta.x = width; }

 private:
  friend class SceneObject;
  friend class Runtime;
  void DetachChild(Transform* child);

  // The parent link and the local pose come first, in one run of 56 bytes: the physics step reads them for
  // every collider and fetches them ahead from the start of the transform to its scale.
  Transform* _parent = nullptr;
  SceneObject* _owner;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  std::vector<Transform*> _children;

 public:
  RectData rect;
};

}  // namespace eng
