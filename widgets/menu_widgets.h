#pragma once
// Controls shared by the two menu screens.
#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"

namespace plankrun::ui {

// The dim panel behind the menus' text and controls.
constexpr engine::Vec4 kMenuPanelColour{0.05f, 0.06f, 0.12f, 0.55f};

// A rounded button named after its operation, with a centred caption; `onClick` is bound to it.
engine::Button& TextButton(engine::Runtime& rt, const char* name, engine::SceneObject& parent,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           engine::Vec4 colour, const std::string& caption, float fontSize,
                           std::function<void()> onClick);
// An apple drawn with two glyphs, centred at `position`.
void AppleIcon(engine::Runtime& rt, engine::SceneObject& parent, engine::Vec2 anchor,
               engine::Vec2 position, float size);

}  // namespace plankrun::ui
