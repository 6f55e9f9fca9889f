#include "widgets/menu_widgets.h"

#include "widgets/menu_sprites.h"
#include "widgets/ui_builder.h"

namespace plankrun::ui {

engine::Button& TextButton(engine::Runtime& rt, const char* name, engine::SceneObject& parent,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           engine::Vec4 colour, const std::string& caption, float fontSize,
                           std::function<void()> onClick) {
  engine::SceneObject& o = Panel(rt, name, parent, anchor, position, size, colour);
  o.GetComponent<engine::Image>()->sprite =
      RoundedSprite(static_cast<int>(size.x), static_cast<int>(size.y));
  auto& button = o.AddComponent<engine::Button>();
  button.onClick.AddPersistentListener(std::move(onClick));
  if (!caption.empty())
    Label(rt, (std::string(name) + "Text").c_str(), o, {0.5f, 0.5f}, {0, 0}, size, caption,
          fontSize);
  return button;
}

void AppleIcon(engine::Runtime& rt, engine::SceneObject& parent, engine::Vec2 anchor,
               engine::Vec2 position, float size) {
  Label(rt, "AppleIcon", parent, anchor, position, {size, size}, "<color=#e0302a>\u25CF</color>",
        size * 0.9f);
  Label(rt, "AppleLeaf", parent, anchor, position + engine::Vec2(size * 0.18f, size * 0.39f),
        {size * 0.66f, size * 0.66f}, "<color=#3fae3a>\u25C6</color>", size * 0.33f);
}

}  // namespace plankrun::ui
