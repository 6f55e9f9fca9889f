#include "engine/render/mesh_renderer.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

void MeshRenderer::OnEnable() {
  renderer_ = Renderer::Of(GetRuntime());
  if (renderer_) renderer_->Add(*this);
}

void MeshRenderer::OnDisable() {
  if (renderer_) renderer_->Remove(*this);
  renderer_ = nullptr;
}

}  // namespace engine
