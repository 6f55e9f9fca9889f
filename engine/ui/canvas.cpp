#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

RectTransform* Canvas::Rect() const {
  return Object().GetTransformAs<RectTransform>();
}

Canvas* Canvas::Of(const SceneObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (auto* c = t->Object().GetComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::OnCreate() {
  if (!Rect()) Log::Error("Canvas on '" + Object().name + "' needs a RectTransform");
  FitToScreen(Screen::Width(), Screen::Height());
}

void Canvas::OnEnable() {
  system_ = GetRuntime().GetSubsystem<UiSystem>();
  if (!system_) {
    Log::Error("Canvas on '" + Object().name + "' needs a UiSystem in the runtime");
    return;
  }
  system_->Register(*this);
}

void Canvas::OnDisable() {
  if (system_) system_->Unregister(*this);
}

void Canvas::FitToScreen(int width, int height) {
  RectTransform* rt = Rect();
  if (!rt || width <= 0 || height <= 0) return;
  // A canvas nested in another one keeps the place its parent gives it.
  if (rt->Parent() && Canvas::Of(rt->Parent()->Object())) return;
  float scale = match == CanvasMatch::Width ? static_cast<float>(width) / kReferenceWidth
                                            : static_cast<float>(height) / kReferenceHeight;
  if (const auto* scaler = Object().GetComponent<CanvasScaler>())
    scale = scaler->ScaleFor(width, height);
  if (width == fittedWidth_ && height == fittedHeight_ && scale == scale_) return;
  fittedWidth_ = width;
  fittedHeight_ = height;
  scale_ = scale;
  const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
  rt->SetLocalScale(Vec3(scale_, scale_, 1));
  rt->SetLocalRotation(kIdentityRotation);
  rt->SetAnchors(Vec2(0.5f), Vec2(0.5f));
  rt->SetPivot(Vec2(0.5f));
  rt->SetSizeDelta(screen / scale_);
  rt->SetLocalPosition(Vec3(screen * 0.5f, 0));
}

}  // namespace engine
