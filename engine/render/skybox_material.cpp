#include "engine/render/skybox_material.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kSunGlowWidth = 0.5f;  // soft edge around the disc, fraction of its radius
}

Vec3 SkyboxMaterial::Sample(Vec3 direction) const {
  if (glm::dot(direction, direction) <= 0.0f) return horizonColour;
  const Vec3 d = glm::normalize(direction);
  Vec3 colour;
  if (d.y >= 0.0f)
    colour = glm::mix(horizonColour, zenithColour, std::pow(d.y, gradientExponent));
  else
    colour = glm::mix(horizonColour, groundColour, std::pow(-d.y, gradientExponent));
  if (sunSize > 0.0f && glm::dot(sunDirection, sunDirection) > 0.0f) {
    const float angle =
        std::acos(std::clamp(glm::dot(d, glm::normalize(sunDirection)), -1.0f, 1.0f));
    const float radius = glm::radians(sunSize);
    const float disc = 1.0f - std::clamp((angle - radius) / (radius * kSunGlowWidth), 0.0f, 1.0f);
    colour = glm::mix(colour, sunColour, disc);
  }
  return colour;
}

}  // namespace engine
