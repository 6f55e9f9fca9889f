#pragma once
// Collision shapes on a scene object. Each physics step a collider takes its object's world pose
// and world scale, so growing an object by scaling grows its collider, and a collider under a
// moving parent moves with it.
//
// A solid collider on an object that also carries a RigidBody is part of that body; any other
// collider is static and moves only when its transform does. A trigger collides with nothing: it
// reports overlaps through OnTriggerEnter / OnTriggerExit on the components of both objects, when
// at least one side moves (a rigid body, kinematic or not, or a character controller).
//
// When a collider is disabled or destroyed during an overlap, the other side's live components
// get OnTriggerExit at once (inside the disable); the collider's own side gets nothing.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/system_link.h"

namespace engine {

namespace physics_detail {
struct ShapeProxy;
class WorldImpl;
}  // namespace physics_detail

enum class Axis { X, Y, Z };
enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in its object's local space, before the object's scale is applied.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 centre{0.0f};
  Vec3 size{1.0f};       // box: full size; sphere: radius in x; capsule: radius in x, height in y
  Axis axis = Axis::Y;   // capsule only
  bool upright = false;  // keeps the world's up axis whatever the object's rotation
  bool operator==(const ColliderShape&) const = default;
};

class Collider;

// A collider's setting: reads as its value; writing it has the physics world read the collider
// again at its next step (a collider nothing changed is not looked at).
template <class T>
class ColliderField {
 public:
  ColliderField(Collider* owner, T value) : owner_(owner), value_(value) {}
  ColliderField(const ColliderField&) = delete;
  ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
  ColliderField& operator=(const T& value);
  operator const T&() const { return value_; }
  const T& Get() const { return value_; }

 private:
  Collider* owner_;
  T value_;
};

class Collider : public Component {
 public:
  ColliderField<Vec3> centre{this, Vec3(0.0f)};
  ColliderField<bool> isTrigger{this, false};

  virtual ColliderShape Shape() const = 0;
  // Whether a physics world holds this collider (false while disabled or with no world).
  bool IsRegistered() const { return proxy_ != nullptr; }

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  physics_detail::ShapeProxy* Proxy() const { return proxy_; }

 private:
  friend class physics_detail::WorldImpl;
  template <class T>
  friend class ColliderField;
  void FieldChanged();
  physics_detail::ShapeProxy* proxy_ = nullptr;
  SystemLink<physics_detail::WorldImpl> world_;
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
  value_ = value;
  owner_->FieldChanged();
  return *this;
}

class BoxCollider final : public Collider {
 public:
  ColliderField<Vec3> size{this, Vec3(1.0f)};
  ColliderShape Shape() const override;
};

class SphereCollider final : public Collider {
 public:
  ColliderField<float> radius{this, 0.5f};
  ColliderShape Shape() const override;
};

class CapsuleCollider final : public Collider {
 public:
  ColliderField<float> radius{this, 0.5f};
  ColliderField<float> height{this, 2.0f};  // end to end, caps included
  ColliderField<Axis> axis{this, Axis::Y};
  ColliderShape Shape() const override;
};

}  // namespace engine
