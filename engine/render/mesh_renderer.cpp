#include "engine/render/mesh_renderer.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

void MeshRenderer::OnEnable() {
  renderer_.Join(Renderer::Of(GetRuntime()), *this);
}

void MeshRenderer::OnDisable() {
  renderer_.Leave(*this);
}

}  // namespace engine
