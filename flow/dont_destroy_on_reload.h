#pragma once
// Keeps its object (the root it belongs to, with all its children) alive across scene loads.
#include "engine/core/component.h"

namespace plankrun {

class DontDestroyOnReload : public engine::Component {
 public:
  void OnCreate() override;
};

}  // namespace plankrun
