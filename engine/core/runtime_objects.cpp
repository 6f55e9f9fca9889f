#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

SceneObject& Runtime::AdoptObject(std::unique_ptr<Transform> transform, std::string name,
                                  Transform* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(transform)));
  SceneObject& obj = *owned;
  obj.name = std::move(name);
  objects_.push_back(std::move(owned));
  if (parent) obj.GetTransform().SetParent(parent, false);
  return obj;
}

Runtime::BuildScope::BuildScope(Runtime& rt) : rt_(rt) {
  ++rt_.buildDepth_;
}
Runtime::BuildScope::~BuildScope() {
  if (--rt_.buildDepth_ == 0) rt_.FlushPendingCreates();
}

void Runtime::Register(Component& c) {
  c.slot_ = static_cast<int>(components_.size());
  components_.push_back(&c);
  for (int h = 0; h < 3; ++h) {
    if (!(c.hooks_ & (1 << h))) continue;
    c.hookSlots_[h] = static_cast<int>(hookLists_[h].size());
    hookLists_[h].push_back(&c);
  }
}

void Runtime::Unregister(Component& c) {
  if (c.slot_ >= 0) components_[static_cast<std::size_t>(c.slot_)] = nullptr;
  for (int h = 0; h < 3; ++h)
    if (c.hookSlots_[h] >= 0) hookLists_[h][static_cast<std::size_t>(c.hookSlots_[h])] = nullptr;
  needsCompact_ = true;
}

void Runtime::ComponentAdded(Component& c) {
  Register(c);
  if (buildDepth_ > 0)
    pendingCreate_.push_back(&c);
  else
    CreateAndEnable(c);
}

void Runtime::FlushPendingCreates() {
  // OnCreate may build more objects; those are appended and handled in the same flush.
  for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
    Component* c = pendingCreate_[i];
    if (!c->destroyed_) CreateAndEnable(*c);
  }
  pendingCreate_.clear();
}

// Sends OnCreate (once, the first time the object is active) and OnEnable when they are due.
void Runtime::CreateAndEnable(Component& c) {
  if (c.destroyed_ || !c.object_->ActiveInHierarchy()) return;
  if (buildDepth_ > 0 && !c.created_) return;  // still waiting for its build to return
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
    if (c.destroyed_ || !c.object_->ActiveInHierarchy()) return;
  }
  if (c.enabled_ && !c.enableSent_) {
    c.enableSent_ = true;
    c.OnEnable();
  }
  if (!c.started_ && !c.startQueued_ && c.enableSent_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
}

void Runtime::SendEnabled(Component& c, bool enabled) {
  if (enabled) {
    CreateAndEnable(c);
  } else if (c.enableSent_) {
    c.enableSent_ = false;
    c.OnDisable();
  }
}

SceneObject& Runtime::Instantiate(const Prefab& prefab) {
  BuildScope scope(*this);
  return prefab.build(*this);
}

SceneObject& Runtime::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                  Transform* parent) {
  BuildScope scope(*this);
  SceneObject& root = prefab.build(*this);
  Transform& t = root.GetTransform();
  if (parent) t.SetParent(parent, false);
  t.SetPositionAndRotation(position, rotation);
  return root;
}

void Runtime::Destroy(SceneObject& object) {
  if (object.destroyed_ || object.destroyQueued_) return;
  object.destroyQueued_ = true;
  pendingDestroy_.push_back(&object);
}

void Runtime::Destroy(SceneObject& object, float seconds) {
  if (seconds <= 0) return Destroy(object);
  timedDestroys_.push_back({Ref<SceneObject>(&object), time_.now + seconds});
}

void Runtime::Destroy(Component& component) {
  if (component.destroyed_) return;
  SendEnabled(component, false);
  if (component.created_) component.OnDestroy();
  component.destroyed_ = true;
  StopRoutinesOf(component);
  CancelScheduled(component, {}, false);
  component.EndLifetime();
  Unregister(component);
  // The memory stays with its object until the object goes, so a caller inside it is safe.
}

void Runtime::DestroyImmediate(SceneObject& object) {
  if (object.destroyed_) return;
  DestroyTree(object);
}

void Runtime::DestroyTree(SceneObject& object) {
  object.destroyed_ = true;
  // Children first are detached last: callbacks of the whole subtree run while it is intact.
  std::vector<Transform*> children = object.GetTransform().Children();
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    SendEnabled(*c, false);
  }
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    if (c->created_) c->OnDestroy();
    c->destroyed_ = true;
    StopRoutinesOf(*c);
    CancelScheduled(*c, {}, false);
    c->EndLifetime();
    Unregister(*c);
  }
  for (Transform* child : children)
    if (!child->Object().destroyed_) DestroyTree(child->Object());
  object.EndLifetime();
  Transform& t = object.GetTransform();
  if (t.parent_) t.parent_->DetachChild(&t);
  t.parent_ = nullptr;
  t.children_.clear();
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& p) { return p.get() == &object; });
  if (it != objects_.end()) {
    graveyard_.push_back(std::move(*it));
    objects_.erase(it);
  }
  needsCompact_ = true;
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
  object.GetTransform().Root().Object().survivor_ = true;
}

void Runtime::FlushDestroys() {
  for (std::size_t i = 0; i < timedDestroys_.size();) {
    TimedDestroy& d = timedDestroys_[i];
    if (!d.target) {
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else if (time_.now >= d.due) {
      Destroy(*d.target);
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Destroying may queue more (an OnDestroy destroying another object); loop until settled.
  while (!pendingDestroy_.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(pendingDestroy_);
    for (SceneObject* o : batch)
      if (!o->destroyed_) DestroyTree(*o);
  }
  graveyard_.clear();
}

void Runtime::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::size_t w = 0;
  for (Component* c : components_) {
    if (!c) continue;
    c->slot_ = static_cast<int>(w);
    components_[w++] = c;
  }
  components_.resize(w);
  for (int h = 0; h < 3; ++h) {
    std::vector<Component*>& list = hookLists_[h];
    std::size_t n = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->hookSlots_[h] = static_cast<int>(n);
      list[n++] = c;
    }
    list.resize(n);
  }
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
}

}  // namespace engine
