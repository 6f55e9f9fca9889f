#pragma once
// Applies a post-processing profile to the whole screen while its object is active and it is
// enabled. With several, the highest priority wins (the later enabled on a tie). Swapping or
// editing the profile shows on the next drawn frame.
#include "engine/core/component.h"
#include "engine/core/system_link.h"
#include "engine/render/volume_profile.h"

namespace engine {

class Renderer;

class PostProcessVolume : public Component {
 public:
  VolumeProfilePtr profile;
  int priority = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  SystemLink<Renderer> renderer_;
};

}  // namespace engine
