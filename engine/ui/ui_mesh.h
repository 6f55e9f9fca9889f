#pragma once
// Where a graphic writes its quads when the UI rebuilds its draw list. Quads are given in the
// graphic's local units and leave here in screen pixels.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/overlay.h"

namespace engine {

class GlyphAtlas;

class UiMesh {
 public:
  UiMesh(std::vector<OverlayVertex>& vertices, GlyphAtlas& atlas)
      : vertices_(vertices), atlas_(atlas) {}

  // A rectangle from `min` to `max` (local, y up) through `toWorld`; uvTopLeft/uvBottomRight are
  // texture coordinates with v = 0 at the texture's top row.
  void Quad(const Mat4& toWorld, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight,
            Vec4 color);

  // Vertices already in the graphic's local units (made by Quad with an identity transform),
  // carried through `toWorld`: how a graphic that only moved is drawn again.
  void Vertices(const Mat4& toWorld, const std::vector<OverlayVertex>& local);

  GlyphAtlas& Atlas() const { return atlas_; }
  float canvasScale = 1;

  // Bounds of what was written since the last ResetBounds, in screen pixels.
  void ResetBounds();
  Vec2 BoundsMin() const { return min_; }
  Vec2 BoundsMax() const { return max_; }

 private:
  std::vector<OverlayVertex>& vertices_;
  GlyphAtlas& atlas_;
  void Grow(Vec2 p);

  Vec2 min_{0}, max_{0};
  bool empty_ = true;
};

// Colour in 0..1 to vertex bytes, clamped.
void ToBytes(Vec4 color, OverlayVertex& v);

}  // namespace engine
