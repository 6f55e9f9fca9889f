#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Path from the root down, as sibling indices; compared to order objects as the hierarchy does.
bool HierarchyBefore(const Transform& a, const Transform& b) {
  const Transform* pathA[64];
  const Transform* pathB[64];
  int na = 0, nb = 0;
  for (const Transform* t = &a; t && na < 64; t = t->Parent()) pathA[na++] = t;
  for (const Transform* t = &b; t && nb < 64; t = t->Parent()) pathB[nb++] = t;
  // Different roots: keep registration order (callers use a stable order for ties).
  if (pathA[na - 1] != pathB[nb - 1]) return false;
  int i = na - 1, j = nb - 1;
  while (i > 0 && j > 0 && pathA[i - 1] == pathB[j - 1]) --i, --j;
  if (i == 0) return j > 0;  // a is an ancestor of b: drawn first
  if (j == 0) return false;
  return pathA[i - 1]->SiblingIndex() < pathB[j - 1]->SiblingIndex();
}

}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

void UiSystem::Register(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
  structureDirty_ = true;
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase(canvases_, &canvas);
  structureDirty_ = true;
}

const std::vector<Canvas*>& UiSystem::Canvases() {
  // Insertion sort: stable, allocation-free, and the list is short and almost always sorted.
  for (std::size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    std::size_t j = i;
    while (j > 0) {
      Canvas* p = canvases_[j - 1];
      const bool before = c->sortOrder < p->sortOrder ||
                          (c->sortOrder == p->sortOrder &&
                           HierarchyBefore(c->Object().GetTransform(), p->Object().GetTransform()));
      if (!before) break;
      canvases_[j] = p;
      --j;
    }
    canvases_[j] = c;
  }
  return canvases_;
}

void UiSystem::Prepare(int width, int height) {
  for (Canvas* c : canvases_) c->FitToScreen(width, height);
}

namespace {
const SceneObject* FindControl(const SceneObject& obj, std::string_view name) {
  if (!obj.ActiveInHierarchy()) return nullptr;
  if (obj.name == name)
    if (const auto* button = obj.GetComponent<Button>(); button && button->Enabled()) return &obj;
  for (const Transform* child : obj.GetTransform().Children())
    if (const SceneObject* found = FindControl(child->Object(), name)) return found;
  return nullptr;
}
}  // namespace

std::optional<Vec2> UiSystem::ControlCentre(std::string_view name) {
  const std::vector<Canvas*>& canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const SceneObject* control = FindControl((*it)->Object(), name);
    if (!control) continue;
    const auto* rect = control->GetTransformAs<RectTransform>();
    if (!rect) continue;
    Vec2 sum(0);
    for (const Vec3& corner : rect->GetWorldCorners()) sum += Vec2(corner.x, corner.y);
    return sum / 4.0f;
  }
  return std::nullopt;
}

SceneObject* UiSystem::Raycast(Vec2 point) {
  Prepare(Screen::Width(), Screen::Height());
  return events_.Raycast(Canvases(), point);
}

bool UiSystem::IsPointerOverUi() {
  return Raycast(Input::PointerPosition()) != nullptr;
}

void UiSystem::ProcessUiEvents() {
  Prepare(Screen::Width(), Screen::Height());
  events_.Process(Canvases());
}

void UiSystem::Collect(const SceneObject& obj, const Canvas& canvas) {
  if (!obj.ActiveInHierarchy()) return;
  if (const Canvas* own = obj.GetComponent<Canvas>(); own && own != &canvas) return;
  const Transform& t = obj.GetTransform();
  for (const auto& c : obj.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->Enabled()) continue;
    entries_.push_back({g, canvas.ScaleFactor()});
    stamps_.push_back(t.Version());
    stamps_.push_back(g->VisualKey());
  }
  for (const Transform* child : t.Children()) Collect(child->Object(), canvas);
}

bool UiSystem::Unchanged(int width, int height) {
  canvasStamps_.clear();
  canvasStamps_.push_back(static_cast<std::uint64_t>(width) << 32 |
                          static_cast<std::uint32_t>(height));
  for (const Canvas* c : Canvases()) {
    canvasStamps_.push_back(reinterpret_cast<std::uintptr_t>(c));
    canvasStamps_.push_back(MixKey(static_cast<std::uint64_t>(c->sortOrder), c->ScaleFactor()));
  }
  const bool canvasesSame = canvasStamps_ == lastCanvasStamps_;
  canvasStamps_.swap(lastCanvasStamps_);
  if (!canvasesSame || structureDirty_) return false;
  // Every graphic in the list is still enabled: disabling or destroying one marks the structure.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Graphic& g = *entries_[i].graphic;
    if (stamps_[2 * i] != g.Object().GetTransform().Version() ||
        stamps_[2 * i + 1] != g.VisualKey())
      return false;
  }
  return true;
}

void UiSystem::DropUnusedGlyphs() {
  atlas_.Clear();
  structureDirty_ = true;
}

const OverlayDrawList& UiSystem::BuildOverlay(int width, int height) {
  Prepare(width, height);
  if (Unchanged(width, height)) return list_;
  structureDirty_ = false;
  entries_.clear();
  stamps_.clear();
  for (const Canvas* c : Canvases()) Collect(c->Object(), *c);
  ++rebuilds_;
  batcher_.Build(entries_, atlas_, list_);
  return list_;
}

}  // namespace engine
