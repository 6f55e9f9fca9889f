#pragma once
// Leaves the current screen when the player presses back (Escape, or the phone's back key). The
// screen that owns it sets `action` to what its exit button does; by default the game quits.
#include <functional>

#include "engine/core/component.h"

namespace plankrun {

class BackKey : public engine::Component {
 public:
  std::function<void()> action;  // empty: quit the game

  void OnUpdate() override;
};

}  // namespace plankrun
