#include "engine/core/runtime.h"

namespace engine {

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->ActiveInHierarchy() && o->tag == tag) return o.get();
  return nullptr;
}

SceneObject* Runtime::FindByName(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->ActiveInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Runtime::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->GetTransform().Parent()) roots.push_back(o.get());
  return roots;
}

std::size_t Runtime::ObjectCount() const {
  return objects_.size();
}

std::size_t Runtime::ComponentCount() const {
  std::size_t n = 0;
  for (Component* c : components_)
    if (c) ++n;
  return n;
}

}  // namespace engine
