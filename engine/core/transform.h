#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Told when a transform changes: it or a parent moved, turned, scaled or was reparented, or its
// object changed layer. A system that mirrors transforms (the physics world) looks only at those.
class TransformWatcher {
 public:
  virtual void TransformChanged() = 0;

 protected:
  ~TransformWatcher() = default;

 private:
  friend class Transform;
  TransformWatcher* nextWatcher_ = nullptr;
};

class Transform {
 public:
  virtual ~Transform();

  SceneObject& Object() const { return *object_; }

  /// Hierarchy
  Transform* Parent() const { return parent_; }
  Transform& Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int index) const;  ///< nullptr (and an error line) when out of range
  const std::vector<Transform*>& Children() const { return children_; }
  int SiblingIndex() const;
  /// keepWorldPosition: the world pose stays as it was; otherwise the local values stay.
  void SetParent(Transform* parent, bool keepWorldPosition = true);
  bool IsChildOf(const Transform& other) const;

  /// Local values
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

  /// World values
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 WorldScale() const;  ///< the scale the world matrix carries along each local axis
  void SetPosition(Vec3 p);
  void SetRotation(Quat r);
  void SetPositionAndRotation(Vec3 p, Quat r);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }

  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);

  /// Bumped whenever the world pose of this transform may have changed; lets the physics and the
  /// UI skip work for transforms that stood still.
  unsigned Version() const { return version_; }
  // A watcher is told of every change until removed; it must not add or remove watchers then.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);

 protected:
  Transform() = default;
  virtual void OnTransformChanged() {}

 private:
  friend class SceneObject;
  friend class Runtime;
  void MarkDirty();
  void NotifyWatchers();
  void DetachChild(Transform* child);

  SceneObject* object_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  TransformWatcher* watchers_ = nullptr;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
  unsigned version_ = 0;
};

}  // namespace engine
