#pragma once
// The marker on every pillar root: its index in the track, and removal by the clean-up volume
// (tagged kObjectDestroyerTag).
#include "engine/core/component.h"

namespace plankrun {

class PillarsHandler final : public engine::Component {
 public:
  int pillarId = -1;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace plankrun
