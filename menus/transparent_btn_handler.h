#pragma once
// The full-screen control behind the main menu's buttons: a tap anywhere else plays the
// selected level.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"

namespace plankrun {

class MainMenuUIHandler;

class TransparentBtnHandler : public engine::Component {
 public:
  engine::Ref<MainMenuUIHandler> mmuih;

  void OnPointerClick() override;
};

}  // namespace plankrun
