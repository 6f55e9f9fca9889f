#pragma once
// The UI of a runtime: the canvases, the event system (step 1 of the frame) and the overlay the
// renderer draws over the scene. Add one per runtime and hand it to the renderer:
//   auto& ui = rt.AddSubsystem(std::make_unique<engine::UiSystem>());
//   renderer.SetOverlayProvider(&ui);
//
// The draw list is cached: BuildOverlay rebuilds it only when a canvas, a transform version, a
// graphic's look, an active or enabled flag or the screen size changed, and allocates nothing
// otherwise. A frame with no change only compares one version and one key per graphic.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/render/overlay.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_batcher.h"

namespace engine {

class Canvas;
class SceneObject;

class UiSystem : public Subsystem, public OverlayProvider {
 public:
  UiSystem();
  ~UiSystem() override;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  void ProcessUiEvents() override;
  const OverlayDrawList& BuildOverlay(int width, int height) override;

  const EventSystem& Events() const { return events_; }
  /// The control under a screen point (topmost canvas first), or nullptr.
  SceneObject* Raycast(Vec2 point);
  bool IsPointerOverUi();
  /// The centre, in screen pixels, of the active control (an object with a Button) of this name
  /// on an enabled canvas, topmost canvas first; nothing when there is none.
  std::optional<Vec2> ControlCentre(std::string_view name);
  GlyphAtlas& Atlas() { return atlas_; }
  /// A low-memory warning: the atlas starts again, and the next build rasterises only the glyphs
  /// (so the sizes) that visible labels use. Hidden labels get theirs back when they show.
  void DropUnusedGlyphs();
  /// Enabled canvases in drawing order.
  const std::vector<Canvas*>& Canvases();
  int RebuildCount() const { return rebuilds_; }
  /// A graphic was enabled or disabled somewhere: walk the hierarchy again on the next build.
  void MarkStructureDirty() { structureDirty_ = true; }

 private:
  void Prepare(int width, int height);
  void Collect(const SceneObject& obj, const Canvas& canvas);
  bool Unchanged(int width, int height);

  std::vector<Canvas*> canvases_;
  EventSystem events_;
  GlyphAtlas atlas_;
  UiBatcher batcher_;
  // What the cached list was built from: the graphics in order with their transform versions and
  // visual keys, and the screen and canvases.
  std::vector<UiDrawEntry> entries_;
  std::vector<std::uint64_t> stamps_;
  std::vector<std::uint64_t> canvasStamps_;
  std::vector<std::uint64_t> lastCanvasStamps_;
  bool structureDirty_ = true;
  OverlayDrawList list_;
  int rebuilds_ = 0;
};

}  // namespace engine
