#pragma once
// The turning spike on a pillar: a plank that touches it breaks.
#include "engine/core/component.h"

namespace plankrun {

class SpikeScript : public engine::Component {
 public:
  float rotateSpeed = 90;  // degrees per second about the spike's own up axis
  void OnUpdate() override;
};

}  // namespace plankrun
