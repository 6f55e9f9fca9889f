#pragma once
// The hand-over from the UI to the renderer: screen-space triangles in a few textured batches.
// The UI fills a list once per drawn frame; the renderer draws it over the 3D scene.
#include <cstdint>
#include <vector>

#include "engine/core/texture.h"

namespace engine {

struct OverlayVertex {
  float x, y;  // pixels, origin at the bottom-left of the screen
  float u, v;  // texture coordinates, v = 0 at the top row of the texture
  std::uint8_t r, g, b, a;
};

struct OverlayBatch {
  const Texture* texture = nullptr;  // nullptr: plain colour (a white texel)
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct OverlayDrawList {
  std::vector<OverlayVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<OverlayBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

class OverlayProvider {
 public:
  virtual ~OverlayProvider() = default;
  // Called by the renderer once per drawn frame, after the scene; width/height in pixels.
  virtual const OverlayDrawList& BuildOverlay(int width, int height) = 0;
};

}  // namespace engine
