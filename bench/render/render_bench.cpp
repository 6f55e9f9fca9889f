// A level-like frame drawn for real under the offscreen driver: about 40 mesh renderers, the sky,
// two particle effects, post-processing and a small overlay. Figures: CPU time to build and submit
// a frame (the swap is outside the timing), draw calls, GL objects made and allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/backends/sdl_gles/gl_render_backend.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/renderer.h"

namespace {

using engine::Mesh;
using engine::Vec3;
using engine::Vec4;

constexpr int kPillars = 12;  // each: pillar, plank, marker
constexpr int kApples = 3;
constexpr float kFrame = 1.0f / 60.0f;

// CPU time of the calling thread only: the driver's rasteriser threads and time spent blocked
// waiting for them are not counted.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class HudOverlay : public engine::OverlayProvider {
 public:
  engine::Texture icon{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 200)};
  const engine::OverlayDrawList& BuildOverlay(int width, int height) override {
    list.Clear();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Quad(20, h - 80, 220, h - 20, nullptr);  // score panel
    Quad(w - 90, h - 90, w - 20, h - 20, &icon);
    Quad(w / 2 - 100, 40, w / 2 + 100, 120, nullptr);  // button
    return list;
  }

 private:
  void Quad(float x0, float y0, float x1, float y1, const engine::Texture* tex) {
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    const auto first = static_cast<std::uint32_t>(list.indices.size());
    list.vertices.push_back({x0, y0, 0, 1, 255, 255, 255, 200});
    list.vertices.push_back({x1, y0, 1, 1, 255, 255, 255, 200});
    list.vertices.push_back({x1, y1, 1, 0, 255, 255, 255, 200});
    list.vertices.push_back({x0, y1, 0, 0, 255, 255, 255, 200});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.batches.push_back({tex, first, 6});
  }
  engine::OverlayDrawList list;
};

void BuildLevel(engine::Runtime& rt, engine::Renderer& renderer) {
  auto sky = std::make_shared<engine::SkyboxMaterial>();
  sky->starDensity = 0.02f;
  renderer.Settings().skybox = sky;
  renderer.Settings().fog.enabled = true;

  auto& cam = rt.CreateObject("camera").AddComponent<engine::Camera>();
  cam.Object().tag = engine::Camera::kMainCameraTag;
  cam.GetTransform().SetPosition(Vec3(-6, 6, -14));
  cam.LookAt(Vec3(4, 2, 0));
  auto& sun = rt.CreateObject("sun");
  sun.GetTransform().SetRotation(
      glm::quatLookAtLH(glm::normalize(Vec3(-0.3f, -0.8f, 0.5f)), Vec3(0, 1, 0)));
  sun.AddComponent<engine::Light>();

  auto add = [&](const engine::MeshPtr& mesh, Vec3 at, Vec4 colour, bool transparent = false) {
    auto& mr = rt.CreateObject("part").AddComponent<engine::MeshRenderer>();
    mr.GetTransform().SetPosition(at);
    mr.mesh = mesh;
    mr.material.baseColour = colour;
    mr.material.transparent = transparent;
  };
  const auto pillar = Mesh::Box(Vec3(1.5f, 8.0f, 1.5f));
  const auto plank = Mesh::Box(Vec3(0.2f, 0.1f, 3.0f));
  const auto marker = Mesh::Cylinder(0.2f, 0.05f);
  for (int i = 0; i < kPillars; ++i) {
    const float x = static_cast<float>(i) * 4.0f;
    add(pillar, Vec3(x, -4, 0), Vec4(0.2f, 0.2f, 0.25f, 1));
    add(plank, Vec3(x + 0.8f, 0.05f, 0), Vec4(0.6f, 0.4f, 0.2f, 1));
    add(marker, Vec3(x, 0.03f, 0), Vec4(1, 0.2f, 0.2f, 1));
  }
  for (int i = 0; i < kApples; ++i)
    add(Mesh::Sphere(0.3f), Vec3(6.0f + 8.0f * i, 1.5f, 0), Vec4(0.9f, 0.1f, 0.1f, 1));
  add(Mesh::Capsule(0.3f, 1.2f), Vec3(0, 0.6f, 0), Vec4(0.1f, 0.6f, 0.9f, 1));           // runner
  add(Mesh::Plane(engine::Vec2(20)), Vec3(20, -3, 6), Vec4(0.3f, 0.5f, 1, 0.5f), true);  // water

  // Scenery of many parts merged into one mesh.
  std::vector<Mesh::Part> parts;
  for (int i = 0; i < 30; ++i)
    parts.push_back({Mesh::Cone(1.0f, 3.0f),
                     glm::translate(engine::Mat4(1), Vec3(i * 2.0f - 10, -1, 12 + (i % 3) * 3)),
                     Vec4(0.2f, 0.5f + 0.01f * i, 0.2f, 1)});
  add(Mesh::Merge(parts), Vec3(0), Vec4(1));

  for (int i = 0; i < 2; ++i) {
    auto& fx = rt.CreateObject("fx").AddComponent<engine::ParticleEffect>();
    fx.GetTransform().SetPosition(Vec3(8.0f * i, 3, 4));
    fx.emissionRate = 40.0f;
    fx.shape = engine::EmitterShape::Sphere;
    fx.additive = i == 1;
  }
  auto profile = std::make_shared<engine::VolumeProfile>();
  profile->bloom.enabled = profile->colourGrading.enabled = profile->vignette.enabled = true;
  rt.CreateObject("volume").AddComponent<engine::PostProcessVolume>().profile = profile;
}

void BM_LevelFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions options;
  options.vsync = false;
  std::string error;
  auto window = engine::Window::Create(options, &error);
  if (!window) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  {
    engine::Runtime rt;
    auto& renderer = rt.AddSubsystem(
        std::make_unique<engine::Renderer>(std::make_unique<engine::GlRenderBackend>()));
    HudOverlay hud;
    renderer.SetOverlayProvider(&hud);
    BuildLevel(rt, renderer);
    for (int i = 0; i < 30; ++i) {  // past the uploads and the particle stores
      window->PumpEvents();
      rt.Frame(kFrame);
      window->SwapBuffers();
    }
    std::vector<double> times, cpu;
    long drawCalls = 0, created = 0;
    const std::uint64_t allocsBefore = bench_support::AllocationCount();
    std::uint64_t allocsInFrames = 0;
    for (auto _ : state) {
      window->PumpEvents();
      const std::uint64_t a0 = bench_support::AllocationCount();
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = ThreadCpuSeconds();
      rt.Frame(kFrame);
      cpu.push_back(ThreadCpuSeconds() - c0);
      const auto t1 = std::chrono::steady_clock::now();
      allocsInFrames += bench_support::AllocationCount() - a0;
      window->SwapBuffers();
      const double seconds = std::chrono::duration<double>(t1 - t0).count();
      state.SetIterationTime(seconds);
      times.push_back(seconds);
      drawCalls += renderer.Stats().drawCalls;
      created += renderer.Stats().glObjectsCreated;
    }
    (void)allocsBefore;
    const auto frames = static_cast<double>(times.size());
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2),
                     times.end());
    state.counters["median_wall_us"] = times[times.size() / 2] * 1e6;
    std::nth_element(cpu.begin(), cpu.begin() + static_cast<long>(cpu.size() / 2), cpu.end());
    state.counters["median_cpu_us"] = cpu[cpu.size() / 2] * 1e6;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
    state.counters["gl_objects_created"] = static_cast<double>(created) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocsInFrames) / frames;
  }
}
BENCHMARK(BM_LevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
