#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ToBytes(Vec4 color, OverlayVertex& v) {
  const auto byte = [](float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
  };
  v.r = byte(color.r);
  v.g = byte(color.g);
  v.b = byte(color.b);
  v.a = byte(color.a);
}

void UiMesh::ResetBounds() {
  empty_ = true;
  min_ = max_ = Vec2(0);
}

void UiMesh::Quad(const Mat4& toWorld, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight,
                  Vec4 color) {
  // Bottom-left, top-left, top-right, bottom-right: the order of GetWorldCorners.
  const Vec2 corners[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
  const Vec2 uvs[4] = {{uvTopLeft.x, uvBottomRight.y},
                       {uvTopLeft.x, uvTopLeft.y},
                       {uvBottomRight.x, uvTopLeft.y},
                       {uvBottomRight.x, uvBottomRight.y}};
  OverlayVertex v{};
  ToBytes(color, v);
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = toWorld * Vec4(corners[i], 0, 1);
    v.x = p.x;
    v.y = p.y;
    v.u = uvs[i].x;
    v.v = uvs[i].y;
    vertices_.push_back(v);
    Grow(Vec2(p));
  }
}

void UiMesh::Vertices(const Mat4& toWorld, const std::vector<OverlayVertex>& local) {
  for (OverlayVertex v : local) {
    const Vec4 p = toWorld * Vec4(v.x, v.y, 0, 1);
    v.x = p.x;
    v.y = p.y;
    vertices_.push_back(v);
    Grow(Vec2(p));
  }
}

void UiMesh::Grow(Vec2 p) {
  if (empty_) {
    min_ = max_ = p;
    empty_ = false;
  } else {
    min_ = glm::min(min_, p);
    max_ = glm::max(max_, p);
  }
}

}  // namespace engine
