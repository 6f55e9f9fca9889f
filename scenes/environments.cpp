#include <array>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/renderer.h"
#include "menus/game_graphics_handler.h"
#include "scenes/environment.h"
#include "scenes/mesh_parts.h"

namespace plankrun {
namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

// Distant shapes behind the track, merged into one mesh: hills or peaks, and floating isles.
engine::Prefab Scenery(Vec4 near, Vec4 far, float peakHeight, bool pointed, std::uint64_t seed) {
  return {"Scenery", [=](Runtime& rt) -> SceneObject& {
            engine::Random random(seed);
            std::vector<engine::Mesh::Part> parts;
            for (int i = 0; i < 26; ++i) {
              const bool back = i % 2 == 1;
              const float x = back ? -150.0f : -95.0f;  // the far side of the track from the camera
              const float z = -200.0f + i * 16.0f + random.Range(-5.0f, 5.0f);
              const float h = peakHeight * random.Range(0.5f, 1.0f) * (back ? 1.4f : 1.0f);
              const float r = random.Range(14.0f, 24.0f) * (back ? 1.5f : 1.0f);
              // Far away and under fog: a coarse tessellation looks the same and costs less to
              // draw.
              auto mesh =
                  pointed ? engine::Mesh::Cone(1.0f, 1.0f, 12) : engine::Mesh::Sphere(1.0f, 12, 8);
              parts.push_back(PartAt(mesh, Vec3(x, -40.0f + (pointed ? h * 0.5f : 0.0f), z),
                                     engine::kIdentityRotation, Vec3(r, pointed ? h : h * 0.9f, r),
                                     back ? far : near));
            }
            // The sea of fog the pillars rise from.
            parts.push_back(PartAt(engine::Mesh::Plane({700.0f, 700.0f}), Vec3(0, -38.0f, 0),
                                   engine::kIdentityRotation, Vec3(1.0f), far * 0.9f));
            SceneObject& o = rt.CreateObject("Scenery");
            auto& r = o.AddComponent<engine::MeshRenderer>();
            r.mesh = engine::Mesh::Merge(parts);
            r.material.vertexColours = true;
            r.material.specular = 0.05f;
            return o;
          }};
}

struct AmbientLook {
  Vec4 start, end;
  float size, speed, rate, lifetime;
  Vec3 gravity;
  bool additive;
};

engine::Prefab Ambient(AmbientLook look) {
  return {"AmbientEffect", [=](Runtime& rt) -> SceneObject& {
            SceneObject& o = rt.CreateObject("AmbientEffect");
            auto& p = o.AddComponent<engine::ParticleEffect>();
            p.maxParticles = 300;
            p.looping = true;
            p.emissionRate = look.rate;
            p.startLifetime = look.lifetime;
            p.lifetimeRandomness = 0.4f;
            p.startSpeed = look.speed;
            p.speedRandomness = 0.8f;
            p.startSize = look.size;
            p.endSize = look.size * 0.6f;
            p.startColour = look.start;
            p.endColour = look.end;
            p.gravity = look.gravity;
            p.shape = engine::EmitterShape::Box;
            p.boxSize = {30.0f, 24.0f, 60.0f};
            p.simulationSpace = engine::SimulationSpace::World;
            p.additive = look.additive;
            return o;
          }};
}

engine::VolumeProfilePtr Profile(float bloom, float exposure, float contrast, float saturation,
                                 Vec3 tint, float vignette) {
  auto p = std::make_shared<engine::VolumeProfile>();
  p->bloom.enabled = bloom > 0;
  p->bloom.intensity = bloom;
  p->bloom.threshold = 0.75f;
  p->colourGrading.enabled = true;
  p->colourGrading.exposure = exposure;
  p->colourGrading.contrast = contrast;
  p->colourGrading.saturation = saturation;
  p->colourGrading.tint = tint;
  p->vignette.enabled = vignette > 0;
  p->vignette.intensity = vignette;
  return p;
}

std::shared_ptr<engine::SkyboxMaterial> Sky(Vec3 zenith, Vec3 horizon, Vec3 ground, Vec3 sunDir,
                                            float sunSize, Vec3 sun, float stars) {
  auto s = std::make_shared<engine::SkyboxMaterial>();
  s->zenithColour = zenith;
  s->horizonColour = horizon;
  s->groundColour = ground;
  s->sunDirection = sunDir;
  s->sunSize = sunSize;
  s->sunColour = sun;
  s->starDensity = stars;
  return s;
}

// One entry per environment, in menu order. Each keeps the runner (orange), the plank, the centre
// ring, the spike and the apples (red) apart from its own sky, fog and scenery.
std::array<Environment, kEnvironmentCount> MakeEnvironments() {
  return {{
      {
          // A clear, warm morning over green hills: blue sky, no winter haze.
          .name = "Meadow Morning",
          .skybox = Sky({0.12f, 0.36f, 0.82f}, {0.62f, 0.78f, 0.95f}, {0.40f, 0.55f, 0.30f},
                        {0.4f, 0.5f, 0.75f}, 2.5f, {1.0f, 0.95f, 0.75f}, 0),
          .fog = {true, {0.70f, 0.82f, 0.72f}, 90.0f, 320.0f},
          .lightColour = {1.0f, 0.94f, 0.82f},
          .pillarColour = {0.55f, 0.40f, 0.26f, 1},
          .pillarTopColour = {0.35f, 0.72f, 0.30f, 1},
          .plankColour = {0.80f, 0.60f, 0.35f, 1},
          .accentColour = {1.0f, 0.85f, 0.15f, 1},
          .spikeColour = {0.30f, 0.30f, 0.36f, 1},
          .scenery = Scenery({0.30f, 0.58f, 0.28f, 1}, {0.36f, 0.56f, 0.34f, 1}, 40, false, 11),
          .ambientEffect = Ambient(
              {{1, 1, 0.7f, 0.8f}, {1, 1, 0.9f, 0}, 0.12f, 0.6f, 14, 5, {0, 0.2f, 0}, true}),
          .profile = Profile(0.5f, 0.05f, 1.1f, 1.2f, {1.0f, 0.99f, 0.94f}, 0.2f),
      },
      {
          // Dusk under a violet sky: the warm light is on the track, the hills are cool
          // silhouettes, so the orange runner stands out.
          .name = "Amber Dusk",
          .skybox = Sky({0.16f, 0.12f, 0.38f}, {0.92f, 0.52f, 0.42f}, {0.18f, 0.12f, 0.24f},
                        {-0.2f, 0.12f, 0.97f}, 4.0f, {1.0f, 0.75f, 0.4f}, 0),
          .fog = {true, {0.42f, 0.30f, 0.50f}, 50.0f, 230.0f},
          .lightColour = {1.0f, 0.78f, 0.55f},
          .lightEuler = {25.0f, 20.0f, 0.0f},
          .pillarColour = {0.30f, 0.20f, 0.32f, 1},
          .pillarTopColour = {0.95f, 0.70f, 0.35f, 1},
          .plankColour = {0.50f, 0.34f, 0.24f, 1},
          .accentColour = {0.35f, 0.95f, 0.85f, 1},
          .spikeColour = {0.82f, 0.84f, 0.92f, 1},
          .scenery = Scenery({0.24f, 0.16f, 0.34f, 1}, {0.32f, 0.22f, 0.42f, 1}, 55, true, 23),
          .ambientEffect = Ambient(
              {{1, 0.7f, 0.3f, 1}, {1, 0.4f, 0.2f, 0}, 0.15f, 1.2f, 18, 3.5f, {0, 0.8f, 0}, true}),
          .profile = Profile(0.8f, 0.0f, 1.1f, 1.1f, {1.0f, 0.95f, 0.92f}, 0.35f),
      },
      {
          // Snow and ice: bright and cold, so the marks on it are dark and saturated.
          .name = "Frost Peaks",
          .skybox = Sky({0.35f, 0.55f, 0.85f}, {0.82f, 0.89f, 0.98f}, {0.70f, 0.78f, 0.88f},
                        {0.2f, 0.35f, 0.9f}, 2.0f, {1.0f, 1.0f, 0.95f}, 0),
          .fog = {true, {0.80f, 0.87f, 0.96f}, 50.0f, 230.0f},
          .lightColour = {0.92f, 0.96f, 1.0f},
          .pillarColour = {0.40f, 0.52f, 0.66f, 1},
          .pillarTopColour = {0.90f, 0.95f, 1.0f, 1},
          .plankColour = {0.55f, 0.38f, 0.26f, 1},
          .accentColour = {0.85f, 0.10f, 0.55f, 1},
          .spikeColour = {0.18f, 0.20f, 0.30f, 1},
          .scenery = Scenery({0.62f, 0.74f, 0.88f, 1}, {0.50f, 0.62f, 0.80f, 1}, 80, true, 37),
          .ambientEffect =
              Ambient({{1, 1, 1, 0.9f}, {1, 1, 1, 0}, 0.16f, 0.5f, 40, 6, {0.4f, -1.5f, 0}, false}),
          .profile = Profile(0.2f, -0.2f, 1.12f, 0.95f, {0.95f, 0.98f, 1.05f}, 0.2f),
      },
      {
          .name = "Starlight Drift",
          .skybox = Sky({0.02f, 0.02f, 0.08f}, {0.12f, 0.10f, 0.30f}, {0.03f, 0.02f, 0.06f},
                        {-0.4f, 0.3f, 0.85f}, 1.2f, {0.85f, 0.9f, 1.0f}, 0.004f),
          .fog = {true, {0.08f, 0.06f, 0.20f}, 40.0f, 220.0f},
          .lightColour = {0.65f, 0.70f, 1.0f},
          .lightIntensity = 1.1f,
          .pillarColour = {0.30f, 0.24f, 0.55f, 1},
          .pillarTopColour = {0.30f, 0.95f, 0.90f, 1},
          .plankColour = {0.85f, 0.35f, 0.85f, 1},
          .accentColour = {1.0f, 0.85f, 0.3f, 1},
          .spikeColour = {0.85f, 0.85f, 0.95f, 1},
          .scenery = Scenery({0.14f, 0.10f, 0.28f, 1}, {0.10f, 0.08f, 0.22f, 1}, 60, false, 41),
          .ambientEffect = Ambient(
              {{0.5f, 1, 0.8f, 1}, {0.3f, 0.6f, 1, 0}, 0.14f, 0.4f, 20, 5, {0, 0.1f, 0}, true}),
          .profile = Profile(1.1f, 0.3f, 1.1f, 1.2f, {0.95f, 0.95f, 1.05f}, 0.35f),
      },
  }};
}

}  // namespace

const Environment& GetEnvironment(int index) {
  static const std::array<Environment, kEnvironmentCount> environments = MakeEnvironments();
  if (index < 0 || index >= kEnvironmentCount) index = 0;
  return environments[static_cast<std::size_t>(index)];
}

void BuildEnvironmentLook(Runtime& rt, const Environment& env) {
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  settings.skybox = env.skybox;
  settings.fog = env.fog;

  SceneObject& sun = rt.CreateObject("Sun");
  sun.GetTransform().SetLocalRotation(engine::EulerDegrees(env.lightEuler));
  auto& light = sun.AddComponent<engine::Light>();
  light.colour = env.lightColour;
  light.intensity = env.lightIntensity;

  rt.CreateObject("ReflectionProbe").AddComponent<engine::ReflectionProbe>();

  SceneObject& volume = rt.CreateObject("GraphicsVolume");
  volume.AddComponent<engine::PostProcessVolume>().profile = env.profile;
  // The menu's "HighGraphics" setting holds in the levels too.
  rt.CreateObject("GameGraphicsHandler").AddComponent<GameGraphicsHandler>().graphicsVolume =
      &volume;
}

}  // namespace plankrun
