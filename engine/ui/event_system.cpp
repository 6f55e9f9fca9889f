#include "engine/ui/event_system.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Depth first in drawing order; the last hit wins, as it is drawn on top. A nested canvas is a
// layer of its own and is skipped here.
void HitInTree(const SceneObject& obj, const Canvas& canvas, Vec2 point, Graphic*& hit) {
  if (!obj.ActiveInHierarchy()) return;
  if (const Canvas* own = obj.GetComponent<Canvas>(); own && own != &canvas) return;
  for (const auto& c : obj.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->raycastTarget || !g->Enabled()) continue;
    if (const RectTransform* rt = g->Rect(); rt && rt->ContainsWorldPoint(point)) hit = g;
  }
  for (const Transform* child : obj.GetTransform().Children())
    HitInTree(child->Object(), canvas, point, hit);
}

SceneObject& ControlOf(Graphic& hit, const Canvas& canvas) {
  for (Transform* t = &hit.Object().GetTransform(); t; t = t->Parent()) {
    if (t->Object().GetComponent<Button>()) return t->Object();
    if (&t->Object() == &canvas.Object()) break;
  }
  return hit.Object();
}

}  // namespace

SceneObject* EventSystem::Raycast(const std::vector<Canvas*>& canvases, Vec2 point) const {
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Graphic* hit = nullptr;
    HitInTree((*it)->Object(), **it, point, hit);
    if (hit) return &ControlOf(*hit, **it);
  }
  return nullptr;
}

void EventSystem::Process(const std::vector<Canvas*>& canvases) {
  // Unblocked: a full-screen ad blocks the game's input, but its close needs the pointer.
  const InputState& input = Input::Unblocked();
  drag_.down = input.pointerDown;
  drag_.up = input.pointerUp;
  drag_.held = input.pointerHeld;
  drag_.position = input.pointerPosition;
  if (drag_.down) {
    drag_.downPosition = drag_.position;
    SceneObject* target = Raycast(canvases, drag_.position);
    drag_.startedOverUi = target != nullptr;
    pressed_ = Ref<SceneObject>(target);
  }
  if (drag_.up) {
    SceneObject* pressed = pressed_.Get();
    pressed_.Reset();
    if (pressed && Raycast(canvases, drag_.position) == pressed) Click(*pressed);
  }
}

void EventSystem::Click(SceneObject& target) {
  ++clicks_;
  // Handlers may add components or destroy things: walk a copy and re-check each one.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : target.Components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& r : receivers)
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) c->OnPointerClick();
}

}  // namespace engine
