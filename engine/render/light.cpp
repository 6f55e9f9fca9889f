#include "engine/render/light.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

Vec3 Light::Direction() const {
  return GetTransform().Forward();
}

void Light::OnEnable() {
  renderer_ = Renderer::Of(GetRuntime());
  if (renderer_) renderer_->Add(*this);
}

void Light::OnDisable() {
  if (renderer_) renderer_->Remove(*this);
  renderer_ = nullptr;
}

}  // namespace engine
