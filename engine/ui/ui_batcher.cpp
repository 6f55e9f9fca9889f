#include "engine/ui/ui_batcher.h"

#include <algorithm>
#include <functional>

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_mesh.h"

namespace engine {
namespace {

constexpr std::uint32_t kQuadVertices = 4;
constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

bool Overlap(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
  return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

}  // namespace

void UiBatcher::Build(const std::vector<UiDrawEntry>& entries, GlyphAtlas& atlas,
                      OverlayDrawList& out) {
  staging_.clear();
  items_.clear();
  UiMesh mesh(staging_, atlas);
  // Text first, so the atlas has every glyph (and its final size) before any UV is written.
  for (const UiDrawEntry& e : entries) {
    mesh.canvasScale = e.canvasScale;
    e.graphic->PrepareDraw(mesh);
  }
  atlas.Commit();
  const Texture* atlasTexture = &atlas.GetTexture();

  for (const UiDrawEntry& e : entries) {
    mesh.canvasScale = e.canvasScale;
    mesh.ResetBounds();
    const auto first = static_cast<std::uint32_t>(staging_.size());
    e.graphic->Emit(mesh);
    const auto count = static_cast<std::uint32_t>(staging_.size()) - first;
    if (count == 0) continue;
    const Texture* texture = e.graphic->DrawTexture();
    Item item{texture ? texture : atlasTexture, first, count, mesh.BoundsMin(), mesh.BoundsMax(), 0,
              static_cast<int>(items_.size())};
    for (const Item& before : items_)
      if (Overlap(item.min, item.max, before.min, before.max))
        item.layer = std::max(item.layer, before.layer + (before.texture != item.texture ? 1 : 0));
    items_.push_back(item);
  }

  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
    return a.order < b.order;
  });

  out.Clear();
  for (const Item& item : items_) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), staging_.begin() + item.firstVertex,
                        staging_.begin() + item.firstVertex + item.vertexCount);
    const auto firstIndex = static_cast<std::uint32_t>(out.indices.size());
    for (std::uint32_t q = 0; q < item.vertexCount; q += kQuadVertices)
      for (std::uint32_t i : kQuadIndices) out.indices.push_back(base + q + i);
    const auto added = static_cast<std::uint32_t>(out.indices.size()) - firstIndex;
    if (!out.batches.empty() && out.batches.back().texture == item.texture)
      out.batches.back().indexCount += added;
    else
      out.batches.push_back({item.texture, firstIndex, added});
  }
}

}  // namespace engine
