#include "engine/core/transform.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

Transform::~Transform() = default;

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount()) {
    Log::Error("Transform child index " + std::to_string(index) + " out of range on '" +
               object_->name + "'");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::DetachChild(Transform* child) {
  std::erase(children_, child);
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("SetParent would make '" + object_->name + "' its own ancestor");
    return;
  }
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = WorldScale();
  if (parent_) parent_->DetachChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPosition) {
    if (parent_) {
      Vec3 ps = parent_->WorldScale();
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::inverse(parent_->Rotation()) * worldRot;
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  object_->OnParentChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat r) {
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  watcher.nextWatcher_ = watchers_;
  watchers_ = &watcher;
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_)
    if (*at == &watcher) {
      *at = watcher.nextWatcher_;
      watcher.nextWatcher_ = nullptr;
      return;
    }
}

void Transform::NotifyWatchers() {
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->TransformChanged();
}

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  OnTransformChanged();
  NotifyWatchers();
  for (Transform* c : children_) c->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::Position() const {
  return Vec3(LocalToWorld()[3]);
}

Quat Transform::Rotation() const {
  Quat r = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation_ * r;
  return r;
}

Vec3 Transform::WorldScale() const {
  const Mat4& m = LocalToWorld();
  return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
  SetPosition(p);
  SetRotation(r);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1));
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::Self) delta = Rotation() * delta;
  SetPosition(Position() + delta);
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

}  // namespace engine
