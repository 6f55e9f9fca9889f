#include "engine/core/scene_object.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::unique_ptr<Transform> transform)
    : runtime_(&runtime), transform_(std::move(transform)) {
  transform_->object_ = this;
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer " + std::to_string(layer) + " refused on '" + name + "' (0 to 31)");
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  transform_->NotifyWatchers();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  runtime_->ComponentAdded(c);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  Transform* parent = transform_->Parent();
  PropagateActive(parent ? parent->Object().activeInHierarchy_ : true);
}

void SceneObject::OnParentChanged() {
  Transform* parent = transform_->Parent();
  PropagateActive(parent ? parent->Object().activeInHierarchy_ : true);
}

void SceneObject::PropagateActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Components of this object first, then the children, as a reader of the hierarchy expects.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (now)
      runtime_->CreateAndEnable(c);
    else
      runtime_->SendEnabled(c, false);
  }
  if (!now)
    for (auto& c : components_) runtime_->StopRoutinesOf(*c);
  for (Transform* child : transform_->Children()) child->Object().PropagateActive(now);
}

int SceneObject::SendMessage(std::string_view method, const MessageArg& arg) {
  int received = 0;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (const MessageTable* table = c.Messages())
      if (table->Dispatch(c, method, arg)) ++received;
  }
  return received;
}

bool SceneObject::SurvivesLoads() const {
  return GetTransform().Root().Object().survivor_;
}

}  // namespace engine
