#include "widgets/ui_builder.h"

#include "engine/ui/canvas_scaler.h"

namespace plankrun::ui {

using engine::RectTransform;
using engine::SceneObject;

SceneObject& Canvas(engine::Runtime& rt, const char* name, int sortOrder) {
  SceneObject& o = rt.CreateObject<RectTransform>(name);
  o.AddComponent<engine::Canvas>().sortOrder = sortOrder;
  // Every screen is laid out on the 1080 x 1920 reference and kept whole at any window shape.
  o.AddComponent<engine::CanvasScaler>();
  return o;
}

SceneObject& Rect(engine::Runtime& rt, const char* name, SceneObject& parent, engine::Vec2 anchor,
                  engine::Vec2 position, engine::Vec2 size) {
  SceneObject& o = rt.CreateObject<RectTransform>(name, &parent.GetTransform());
  auto* r = o.GetTransformAs<RectTransform>();
  r->SetAnchors(anchor, anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
  return o;
}

SceneObject& Panel(engine::Runtime& rt, const char* name, SceneObject& parent, engine::Vec2 anchor,
                   engine::Vec2 position, engine::Vec2 size, engine::Vec4 colour) {
  SceneObject& o = Rect(rt, name, parent, anchor, position, size);
  o.AddComponent<engine::Image>().color = colour;
  return o;
}

engine::RichTextLabel& Label(engine::Runtime& rt, const char* name, SceneObject& parent,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                             const std::string& text, float fontSize, engine::TextAlign align,
                             engine::Vec4 colour) {
  SceneObject& o = Rect(rt, name, parent, anchor, position, size);
  auto& label = o.AddComponent<engine::RichTextLabel>();
  label.fontSize = fontSize;
  label.alignment = align;
  label.color = colour;
  label.raycastTarget = false;
  label.SetText(text);
  return label;
}

}  // namespace plankrun::ui
