#pragma once
// Lowers a spike into its pillar as the runner comes up to it, so a runner crossing a pillar it
// has safely landed on never walks through the blade. The spike's turning and its part in
// breaking planks are untouched: it only sinks while the runner is running towards it.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"

namespace plankrun {

class SpikeSink : public engine::Component {
 public:
  float depth = 2.4f;        // how far it goes down, about its height
  float startAhead = 5.0f;   // it starts sinking when the runner is this far before it (along z)
  float sinkSeconds = 0.2f;  // time to go all the way down

  void OnStart() override;
  void OnUpdate() override;
  bool Sunk() const { return lowered_ >= depth; }

 private:
  engine::Ref<engine::SceneObject> runner_;  // found once by its tag
  float restY_ = 0;
  float lowered_ = 0;
};

}  // namespace plankrun
