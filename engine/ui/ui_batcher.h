#pragma once
// Builds the overlay draw list from graphics in drawing order, in as few batches as the picture
// allows: each graphic goes to the earliest layer above everything it overlaps that uses another
// texture, and a layer draws one batch per texture. Graphics that overlap keep their order.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/overlay.h"

namespace engine {

class Graphic;
class GlyphAtlas;

struct UiDrawEntry {
  Graphic* graphic;
  float canvasScale;
};

class UiBatcher {
 public:
  void Build(const std::vector<UiDrawEntry>& entries, GlyphAtlas& atlas, OverlayDrawList& out);

 private:
  struct Item {
    const Texture* texture;
    std::uint32_t firstVertex, vertexCount;
    Vec2 min, max;
    int layer;
    int order;
  };
  std::vector<OverlayVertex> staging_;
  std::vector<Item> items_;
};

}  // namespace engine
