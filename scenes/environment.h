#pragma once
// An environment: the look of a level. The level scenes and the menus build the same four.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/render/render_settings.h"
#include "engine/render/skybox_material.h"
#include "engine/render/volume_profile.h"

namespace plankrun {

struct Environment {
  std::string name;
  std::shared_ptr<engine::SkyboxMaterial> skybox;
  engine::FogSettings fog;
  engine::Vec3 lightColour{1.0f};
  engine::Vec3 lightEuler{50.0f, -30.0f, 0.0f};  // degrees
  float lightIntensity = 1.0f;
  engine::Vec4 pillarColour{1.0f};
  engine::Vec4 pillarTopColour{1.0f};
  engine::Vec4 plankColour{1.0f};
  engine::Vec4 accentColour{1.0f};                     // bonus marker, centre ring, arrival sparkle
  engine::Vec4 spikeColour{0.85f, 0.85f, 0.9f, 1.0f};  // the turning blade, against the sky
  engine::Prefab scenery;                              // follows the camera's z: far scenery
  engine::Prefab ambientEffect;      // a looping particle effect around the runner
  engine::VolumeProfilePtr profile;  // the post-processing look
};

inline constexpr int kEnvironmentCount = 4;
// Environment i (0 to 3); out-of-range indices give environment 0.
const Environment& GetEnvironment(int index);

// Builds the scene-wide look: skybox and fog, the light, the reflection probe, the scenery, the
// ambient effect and the post-processing volume (named "GraphicsVolume").
void BuildEnvironmentLook(engine::Runtime& rt, const Environment& env);

}  // namespace plankrun
