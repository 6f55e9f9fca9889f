#include "engine/render/light.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

Vec3 Light::Direction() const {
  return GetTransform().Forward();
}

void Light::OnEnable() {
  renderer_.Join(Renderer::Of(GetRuntime()), *this);
}

void Light::OnDisable() {
  renderer_.Leave(*this);
}

}  // namespace engine
