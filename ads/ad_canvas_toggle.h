#pragma once
// Switches the ad canvas (the canvas on this object) together with the banner. The screens call
// it at every change: on for the menu and game over, off during play.
#include "toolkit/singleton.h"

namespace plankrun {

class AdCanvasToggle : public Singleton<AdCanvasToggle> {
 public:
  void OnStart() override;
  void SetCanvasActive(bool setActive);
};

}  // namespace plankrun
