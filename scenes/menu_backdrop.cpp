#include "scenes/menu_backdrop.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "scenes/environment.h"
#include "scenes/mesh_parts.h"
#include "scenes/track_layout.h"

namespace plankrun {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

constexpr Vec3 kCameraPosition{58.0f, 20.0f, -14.0f};
constexpr Vec3 kCameraTarget{0.0f, -2.0f, 20.0f};
constexpr Vec3 kEffectPosition{8.0f, 8.0f, 12.0f};

// A few pillars of the track in the environment's colours, with a plank lying across one gap:
// the level as it looks a moment into a run.
SceneObject& DisplayTrack(engine::Runtime& rt, const Environment& env, engine::Transform* parent) {
  struct Pillar {
    float z, width;
  };
  constexpr Pillar kPillars[] = {{0, 5}, {14, 3.5f}, {27, 4.5f}, {44, 3}};
  std::vector<engine::Mesh::Part> parts;
  const float bodyCentre = layout::kPillarTopWorld - layout::kPillarDepth * 0.5f;
  for (const Pillar& p : kPillars) {
    parts.push_back(PartAt(engine::Mesh::Box({p.width, layout::kPillarDepth, p.width}),
                           Vec3(0, bodyCentre, p.z), engine::kIdentityRotation, Vec3(1.0f),
                           env.pillarColour));
    parts.push_back(PartAt(engine::Mesh::Box({p.width + 0.1f, 0.3f, p.width + 0.1f}),
                           Vec3(0, layout::kPillarTopWorld - 0.1f, p.z), engine::kIdentityRotation,
                           Vec3(1.0f), env.pillarTopColour));
  }
  // The plank bridging the first gap, and the bonus marker on the next pillar.
  parts.push_back(PartAt(engine::Mesh::Box({layout::kPlankWidth, layout::kPlankThickness, 10.4f}),
                         Vec3(0, layout::kPillarTopWorld + 0.12f, 7.5f), engine::kIdentityRotation,
                         Vec3(1.0f), env.plankColour));
  parts.push_back(PartAt(engine::Mesh::Box({0.5f, 0.08f, 0.5f}),
                         Vec3(0, layout::kPillarTopWorld + 0.06f, 14.0f), engine::kIdentityRotation,
                         Vec3(1.0f), env.accentColour));
  SceneObject& track = rt.CreateObject("DisplayTrack", parent);
  auto& r = track.AddComponent<engine::MeshRenderer>();
  r.mesh = engine::Mesh::Merge(parts);
  r.material.vertexColours = true;
  return track;
}

// Light motes in front of the camera, only while high graphics are on.
void DenseMotes(engine::Runtime& rt, SceneObject& volume) {
  SceneObject& motes = rt.CreateObject("GraphicsMotes", &volume.GetTransform());
  motes.GetTransform().SetPosition(kEffectPosition);
  auto& p = motes.AddComponent<engine::ParticleEffect>();
  p.maxParticles = 400;
  p.emissionRate = 60;
  p.startLifetime = 4;
  p.lifetimeRandomness = 0.5f;
  p.startSpeed = 0.5f;
  p.speedRandomness = 0.8f;
  p.startSize = 0.12f;
  p.endSize = 0.04f;
  p.startColour = {1, 1, 0.9f, 0.9f};
  p.endColour = {1, 1, 1, 0};
  p.gravity = {0, 0.3f, 0};
  p.shape = engine::EmitterShape::Box;
  p.boxSize = {30, 20, 50};
  p.additive = true;
}

}  // namespace

MenuBackdrop BuildMenuBackdrop(engine::Runtime& rt) {
  MenuBackdrop backdrop;
  EnvironmentLists& lists = backdrop.environments;

  SceneObject& camera = rt.CreateObject("MainCamera");
  camera.tag = engine::Camera::kMainCameraTag;
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.fieldOfView = 55;
  cam.farClip = 900;
  camera.GetTransform().SetPosition(kCameraPosition);
  cam.LookAt(kCameraTarget);

  lists.reflectionProbe =
      &rt.CreateObject("ReflectionProbe").AddComponent<engine::ReflectionProbe>();

  SceneObject& volume = rt.CreateObject("GraphicsVolume");
  lists.globalVolume = &volume.AddComponent<engine::PostProcessVolume>();
  DenseMotes(rt, volume);
  auto& graphics = rt.CreateObject("GameGraphicsHandler").AddComponent<GameGraphicsHandler>();
  graphics.graphicsVolume = &volume;
  backdrop.graphics = &graphics;

  for (int i = 0; i < kEnvironmentCount; ++i) {
    const Environment& env = GetEnvironment(i);
    lists.skyboxes.push_back(env.skybox);
    lists.fogs.push_back(env.fog);
    lists.profiles.push_back(env.profile);

    SceneObject& world = rt.CreateObject("LevelAsset" + std::to_string(i));
    SceneObject& sun = rt.CreateObject("Sun", &world.GetTransform());
    sun.GetTransform().SetLocalRotation(engine::EulerDegrees(env.lightEuler));
    auto& light = sun.AddComponent<engine::Light>();
    light.colour = env.lightColour;
    light.intensity = env.lightIntensity;
    rt.Instantiate(env.scenery, Vec3(0.0f), engine::kIdentityRotation, &world.GetTransform());
    DisplayTrack(rt, env, &world.GetTransform());
    world.SetActive(false);
    lists.levelAsset.emplace_back(&world);

    SceneObject& effect =
        rt.Instantiate(env.ambientEffect, kEffectPosition, engine::kIdentityRotation);
    effect.name = "ParticleSystem" + std::to_string(i);
    effect.SetActive(false);
    lists.particleSystemGO.emplace_back(&effect);
  }
  return backdrop;
}

}  // namespace plankrun
