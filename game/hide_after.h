#pragma once
// Makes its object inactive some seconds after it starts: the level's how-to-play hint.
#include "engine/core/component.h"

namespace plankrun {

class HideAfter : public engine::Component {
 public:
  float seconds = 10.0f;

  void OnStart() override { Invoke(&HideAfter::Hide, seconds); }

 private:
  void Hide() { Object().SetActive(false); }
};

}  // namespace plankrun
