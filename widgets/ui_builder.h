#pragma once
// Small helpers for building screens in code.
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace plankrun::ui {

engine::SceneObject& Canvas(engine::Runtime& rt, const char* name, int sortOrder = 0);
// A rectangle anchored at `anchor` (0..1 of the parent), placed by its centre.
engine::SceneObject& Rect(engine::Runtime& rt, const char* name, engine::SceneObject& parent,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
engine::SceneObject& Panel(engine::Runtime& rt, const char* name, engine::SceneObject& parent,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           engine::Vec4 colour);
engine::RichTextLabel& Label(engine::Runtime& rt, const char* name, engine::SceneObject& parent,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                             const std::string& text, float fontSize,
                             engine::TextAlign align = engine::TextAlign::Center,
                             engine::Vec4 colour = engine::Vec4(1.0f));

}  // namespace plankrun::ui
