#include "engine/render/post_process_volume.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

void PostProcessVolume::OnEnable() {
  renderer_ = Renderer::Of(GetRuntime());
  if (renderer_) renderer_->Add(*this);
}

void PostProcessVolume::OnDisable() {
  if (renderer_) renderer_->Remove(*this);
  renderer_ = nullptr;
}

}  // namespace engine
