#include "engine/ui/graphic.h"

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

RectTransform* Graphic::Rect() const {
  return Object().GetTransformAs<RectTransform>();
}

void Graphic::OnEnable() {
  if (UiSystem* ui = GetRuntime().GetSubsystem<UiSystem>()) ui->MarkStructureDirty();
}

void Graphic::OnDisable() {
  if (UiSystem* ui = GetRuntime().GetSubsystem<UiSystem>()) ui->MarkStructureDirty();
}

std::uint64_t Graphic::VisualKey() const {
  std::uint64_t key = MixKey(0, color);
  key = MixKey(key, tint_);
  return MixKey(key, static_cast<std::uint64_t>(raycastTarget));
}

}  // namespace engine
