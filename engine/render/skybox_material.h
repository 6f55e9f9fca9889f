#pragma once
// A procedural sky: a gradient from the zenith through the horizon to the ground, a sun disc and,
// optionally, stars. The renderer draws it behind the scene; a reflection probe averages it.
#include "engine/core/math.h"

namespace engine {

struct SkyboxMaterial {
  Vec3 zenithColour{0.16f, 0.35f, 0.75f};
  Vec3 horizonColour{0.72f, 0.84f, 0.95f};
  Vec3 groundColour{0.33f, 0.30f, 0.28f};
  float gradientExponent = 0.6f;          // < 1: the zenith colour reaches further down
  Vec3 sunDirection{0.3f, 0.45f, 0.85f};  // towards the sun
  float sunSize = 2.5f;                   // angular radius, degrees; 0 hides it
  Vec3 sunColour{1.0f, 0.95f, 0.8f};
  float starDensity = 0.0f;  // 0..1 of sky cells holding a star; 0 for none
  float starBrightness = 1.0f;

  // Colour of the sky seen along a direction, without stars (they are too small to matter to
  // lighting). The GL sky shader computes the same gradient and sun.
  Vec3 Sample(Vec3 direction) const;
};

}  // namespace engine
