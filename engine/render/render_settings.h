#pragma once
// Per-scene look: ambient light, distance fog, the sky. A scene builder (or a menu changing the
// environment) sets these on the renderer; RenderSettings::Current() reaches them from game code.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/skybox_material.h"

namespace engine {

struct FogSettings {
  bool enabled = false;
  Vec3 colour{0.7f, 0.8f, 0.9f};
  float start = 30.0f;  // distances from the camera, world units
  float end = 150.0f;
};

struct RenderSettings {
  Vec3 ambientColour{0.35f, 0.37f, 0.42f};
  Vec3 reflectionTint{0.6f};  // tints specular highlights; a reflection probe recomputes it
  FogSettings fog;
  std::shared_ptr<SkyboxMaterial> skybox;  // nullptr: cameras clear to their background colour

  // The settings of the current runtime's renderer, or a stand-in when none is installed, so game
  // code may set them unconditionally.
  static RenderSettings& Current();
};

}  // namespace engine
