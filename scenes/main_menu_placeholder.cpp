#include "scenes/main_menu_placeholder.h"

#include "engine/ui/button.h"
#include "flow/saved_data.h"
#include "flow/scene_transition_handler.h"
#include "scenes/ui_builder.h"

namespace plankrun {

void BuildMainMenuPlaceholder(engine::Runtime& rt) {
  ApplyFirstLaunchDefaults();

  engine::SceneObject& canvas = ui::Canvas(rt, "MainMenuCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();
  // The whole screen is the play control: a tap starts the selected level.
  engine::SceneObject& play = ui::Panel(rt, "TapToPlayBtn", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                        {0.12f, 0.22f, 0.36f, 1.0f});
  play.GetTransformAs<engine::RectTransform>()->Stretch();
  auto& button = play.AddComponent<engine::Button>();
  button.pressedColor = button.normalColor;
  button.onClick.AddPersistentListener([] {
    if (SceneTransitionHandler* fader = SceneTransitionHandler::Instance.Get())
      fader->FadeIn(LoadInt(keys::kSelectedLevelIndex) + 1);
  });
  ui::Label(rt, "MenuTitle", canvas, {0.5f, 0.5f}, {0, 260}, {1000, 240}, "<b>Plankrun</b>", 160);
  ui::Label(rt, "BestScore", canvas, {0.5f, 0.5f}, {0, 60}, {1000, 100},
            "Best " + std::to_string(LoadInt(keys::kPlayerHighscore)), 64);
  ui::Label(rt, "TapToPlayText", canvas, {0.5f, 0.0f}, {0, 420}, {1000, 120}, "Tap to play", 72,
            engine::TextAlign::Center, {1, 1, 1, 0.9f});
}

}  // namespace plankrun
