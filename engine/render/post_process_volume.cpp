#include "engine/render/post_process_volume.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

void PostProcessVolume::OnEnable() {
  renderer_.Join(Renderer::Of(GetRuntime()), *this);
}

void PostProcessVolume::OnDisable() {
  renderer_.Leave(*this);
}

}  // namespace engine
