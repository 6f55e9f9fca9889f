#pragma once
// Post-processing settings a PostProcessVolume applies. Shared, so several scenes (or list entries)
// can point at one profile; edits show on the next drawn frame.
#include <memory>

#include "engine/core/math.h"

namespace engine {

struct BloomSettings {
  bool enabled = false;
  float threshold = 0.8f;  // brightness (0..1) above which pixels glow
  float intensity = 1.0f;
};

struct ColourGradingSettings {
  bool enabled = false;
  float exposure = 0.0f;  // stops: +1 doubles the light
  float contrast = 1.0f;  // 1: unchanged
  float saturation = 1.0f;
  Vec3 tint{1.0f};
};

struct VignetteSettings {
  bool enabled = false;
  float intensity = 0.3f;  // 0..1 darkening at the corners
};

struct VolumeProfile {
  BloomSettings bloom;
  ColourGradingSettings colourGrading;
  VignetteSettings vignette;
};

using VolumeProfilePtr = std::shared_ptr<VolumeProfile>;

}  // namespace engine
