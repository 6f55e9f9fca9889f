#include "engine/render/reflection_probe.h"

#include <cmath>

#include "engine/render/render_settings.h"

namespace engine {
namespace {

constexpr int kSkySamples = 64;
constexpr int kHorizonSamples = 16;
constexpr float kHorizonElevation = 0.15f;  // sin of the angle above the horizon reflections see
constexpr float kGoldenAngle = 2.39996323f;

}  // namespace

void ReflectionProbe::RenderProbe() {
  RenderSettings& settings = RenderSettings::Current();
  if (!settings.skybox) return;  // nothing to sample; keep what the scene set
  const SkyboxMaterial& sky = *settings.skybox;

  // Ambient: the whole sphere, leaning on what is above (most surfaces face up or sideways).
  Vec3 sum(0.0f);
  float weightSum = 0.0f;
  for (int i = 0; i < kSkySamples; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kSkySamples;
    const float r = std::sqrt(1.0f - y * y);
    const float a = kGoldenAngle * static_cast<float>(i);
    const float w = 0.5f + 0.5f * y;
    sum += sky.Sample({r * std::cos(a), y, r * std::sin(a)}) * w;
    weightSum += w;
  }
  ambient_ = sum / weightSum * ambientIntensity;

  // Highlights mirror mostly the band just above the horizon.
  Vec3 ring(0.0f);
  for (int i = 0; i < kHorizonSamples; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kHorizonSamples;
    ring += sky.Sample({std::cos(a), kHorizonElevation, std::sin(a)});
  }
  reflectionTint_ = ring / static_cast<float>(kHorizonSamples) * reflectionIntensity;

  settings.ambientColour = ambient_;
  settings.reflectionTint = reflectionTint_;
  rendered_ = true;
}

}  // namespace engine
