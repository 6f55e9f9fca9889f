#include "promo/entry_column.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace plankrun {

void EntryColumn::OnLateUpdate() {
  auto* self = Object().GetTransformAs<engine::RectTransform>();
  if (!self) return;
  float top = self->Size().y * 0.5f;
  for (engine::Transform* child : GetTransform().Children()) {
    auto* rect = dynamic_cast<engine::RectTransform*>(child);
    if (!rect || !child->Object().ActiveSelf()) continue;
    const float height = rect->Size().y;
    const engine::Vec2 place(0, top - height * 0.5f);
    if (rect->AnchorMin() != engine::Vec2(0.5f) || rect->AnchorMax() != engine::Vec2(0.5f))
      rect->SetAnchors(engine::Vec2(0.5f), engine::Vec2(0.5f));
    if (rect->AnchoredPosition() != place) rect->SetAnchoredPosition(place);
    top -= height + spacing;
  }
}

}  // namespace plankrun
