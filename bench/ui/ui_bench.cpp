// The menu-sized screen: 60 images sharing one texture and 10 labels, over a plain background.
// Prints the draw calls per frame, the allocations per frame while nothing changes, and the time
// to build the overlay (cached, and rebuilt after a change).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kImages = 60;
constexpr int kLabelEvery = 6;
constexpr float kFrame = 1.0f / 60.0f;

struct Screen60 {
  Runtime rt;
  UiSystem* ui = nullptr;
  Image* tile = nullptr;
  std::vector<TextLabel*> labels;

  Screen60() {
    Log::SetEcho(false);
    rt.AddSubsystem(std::make_unique<InputSystem>());
    ui = &rt.AddSubsystem(std::make_unique<UiSystem>());
    SceneObject& canvas = rt.CreateObject<RectTransform>("canvas");
    canvas.AddComponent<Canvas>();
    Place(rt.CreateObject<RectTransform>("bg", &canvas.GetTransform()), {0, 0}, {1080, 1920})
        .AddComponent<Image>()
        .color = {0.1f, 0.1f, 0.2f, 1};
    auto texture = std::make_shared<Texture>(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200));
    auto sprite = Sprite::Create(texture);
    for (int i = 0; i < kImages; ++i) {
      SceneObject& obj = rt.CreateObject<RectTransform>("tile", &canvas.GetTransform());
      Place(obj, {40.0f + (i % 6) * 170.0f, 100.0f + (i / 6) * 170.0f}, {150, 150});
      Image& image = obj.AddComponent<Image>();
      image.sprite = sprite;
      if (!tile) tile = &image;
      if (i % kLabelEvery != 0) continue;
      obj.AddComponent<Button>();
      SceneObject& l = rt.CreateObject<RectTransform>("label", &obj.GetTransform());
      Place(l, {0, 0}, {150, 150});
      auto& label = l.AddComponent<RichTextLabel>();
      label.SetText("<b>" + std::to_string(i) + "</b> <color=#ffcc00>pts</color>");
      label.fontSize = 32;
      label.alignment = TextAlign::Center;
      labels.push_back(&label);
    }
    rt.Frame(kFrame);
    ui->BuildOverlay(kWidth, kHeight);
  }

  static SceneObject& Place(SceneObject& obj, Vec2 at, Vec2 size) {
    auto& rt = *obj.GetTransformAs<RectTransform>();
    rt.SetAnchors(Vec2(0), Vec2(0));
    rt.SetPivot(Vec2(0));
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return obj;
  }
};

// A whole idle frame: events, button tints, the cached overlay.
void BM_IdleFrameWithUi(benchmark::State& state) {
  Screen60 s;
  std::size_t batches = 0;
  const std::uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    s.rt.Frame(kFrame);
    batches = s.ui->BuildOverlay(kWidth, kHeight).batches.size();
  }
  const auto allocations = bench_support::AllocationCount() - before;
  state.counters["draw_calls"] = static_cast<double>(batches);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleFrameWithUi);

// BuildOverlay alone when nothing changed: the check that keeps the cached list.
void BM_BuildOverlayCached(benchmark::State& state) {
  Screen60 s;
  const std::uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(&s.ui->BuildOverlay(kWidth, kHeight));
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildOverlayCached);

// A colour change forces the full rebuild: collect, emit, batch.
void BM_BuildOverlayAfterChange(benchmark::State& state) {
  Screen60 s;
  float alpha = 1;
  std::size_t batches = 0, vertices = 0;
  const std::uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    alpha = alpha > 0.5f ? 0.4f : 1.0f;
    s.tile->color.a = alpha;
    const OverlayDrawList& list = s.ui->BuildOverlay(kWidth, kHeight);
    batches = list.batches.size();
    vertices = list.vertices.size();
  }
  state.counters["draw_calls"] = static_cast<double>(batches);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["allocs_per_rebuild"] =
      static_cast<double>(bench_support::AllocationCount() - before) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildOverlayAfterChange);

// The floating bubble: a label with a long name moving every frame, so the list is rebuilt each
// time; the label carries its glyphs rather than working them out again.
void BM_BuildOverlayWithMovingLabel(benchmark::State& state) {
  Screen60 s;
  TextLabel& label = *s.labels[1];
  label.SetText(std::string(64, 'W'));
  auto* rt = label.Object().GetTransformAs<RectTransform>();
  float x = 0;
  for (auto _ : state) {
    x = x > 100 ? 0 : x + 1;
    rt->SetAnchoredPosition({x, 0});
    benchmark::DoNotOptimize(s.ui->BuildOverlay(kWidth, kHeight).vertices.size());
  }
  state.counters["glyph_emits"] = static_cast<double>(label.GlyphEmitCount());
}
BENCHMARK(BM_BuildOverlayWithMovingLabel);

// A score label changing its text every frame: layout plus rebuild.
void BM_BuildOverlayAfterTextChange(benchmark::State& state) {
  Screen60 s;
  int score = 0;
  for (auto _ : state) {
    s.labels[0]->SetText("<b>" + std::to_string(++score % 1000) + "</b>");
    benchmark::DoNotOptimize(&s.ui->BuildOverlay(kWidth, kHeight));
  }
}
BENCHMARK(BM_BuildOverlayAfterTextChange);

}  // namespace

BENCHMARK_MAIN();
