#pragma once
// The boot scene's one job: after a short wait, park the promotion bubble and load the main menu
// in the background. The boot does not fade.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace plankrun {

class GameLoader : public engine::Component {
 public:
  static constexpr float kBootSeconds = 2.0f;
  static constexpr const char* kMainMenuScene = "MainMenu";
  // Where the promotion bubble waits on the menus: its anchored position, from the bottom-left.
  static inline const engine::Vec2 kBubbleParking{380.0f, 860.0f};

  void OnStart() override;

 private:
  void LoadScene();
};

}  // namespace plankrun
