#include "scenes/boot_scene.h"

#include "flow/game_loader.h"
#include "scenes/services.h"
#include "widgets/ui_builder.h"

namespace plankrun {

void BuildBootScene(engine::Runtime& rt) {
  EnsureServices(rt);

  engine::SceneObject& canvas = ui::Canvas(rt, "BootCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();
  engine::SceneObject& backdrop = ui::Panel(rt, "BootBackdrop", canvas, {0.5f, 0.5f}, {0, 0},
                                            {0, 0}, {0.10f, 0.16f, 0.30f, 1.0f});
  backdrop.GetTransformAs<engine::RectTransform>()->Stretch();
  ui::Label(rt, "GameTitle", canvas, {0.5f, 0.5f}, {0, 120}, {1000, 240}, "<b>Plankrun</b>", 170);
  ui::Label(rt, "GameTagline", canvas, {0.5f, 0.5f}, {0, -60}, {1000, 100}, "hold, let go, cross",
            56, engine::TextAlign::Center, {0.85f, 0.90f, 1.0f, 0.9f});

  rt.CreateObject("GameLoader").AddComponent<GameLoader>();
}

}  // namespace plankrun
