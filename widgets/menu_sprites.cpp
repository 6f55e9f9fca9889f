#include "widgets/menu_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace plankrun {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Coverage of a rounded box of half size `half` and corner `radius` at pixel centre `p`.
float RoundedBoxCoverage(Vec2 p, Vec2 half, float radius) {
  Vec2 q = glm::abs(p) - half + Vec2(radius);
  float outside = glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
  return std::clamp(0.5f - (outside - radius), 0.0f, 1.0f);
}

float CircleCoverage(Vec2 p, Vec2 centre, float radius) {
  return std::clamp(0.5f - (glm::length(p - centre) - radius), 0.0f, 1.0f);
}

struct Picture {
  int width, height;
  std::vector<Vec4> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), Vec4(0)) {}
  template <class Coverage>
  void Fill(Vec4 colour, Coverage coverage) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Vec2 p(x + 0.5f - width * 0.5f, y + 0.5f - height * 0.5f);
        float a = coverage(p) * colour.a;
        Vec4& d = pixels[static_cast<std::size_t>(y * width + x)];
        // Straight alpha "over".
        float outA = a + d.a * (1 - a);
        Vec3 rgb = outA > 0 ? (Vec3(colour) * a + Vec3(d) * d.a * (1 - a)) / outA : Vec3(0);
        d = Vec4(rgb, outA);
      }
  }
  engine::SpritePtr ToSprite() const {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const Vec4& p : pixels)
      for (int c = 0; c < 4; ++c)
        rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255)));
    return engine::Sprite::Create(
        std::make_shared<engine::Texture>(width, height, std::move(rgba)));
  }
};

constexpr int kToggleWidth = 160;
constexpr int kToggleHeight = 88;

engine::SpritePtr Toggle(bool on) {
  Picture c(kToggleWidth, kToggleHeight);
  const Vec2 half(kToggleWidth * 0.5f - 2, kToggleHeight * 0.5f - 2);
  const Vec4 track = on ? Vec4(0.30f, 0.78f, 0.40f, 1) : Vec4(0.45f, 0.47f, 0.52f, 1);
  c.Fill(track, [&](Vec2 p) { return RoundedBoxCoverage(p, half, half.y); });
  const float knobRadius = half.y - 7;
  const Vec2 knob((on ? 1.0f : -1.0f) * (half.x - half.y), 0);
  c.Fill(Vec4(1), [&](Vec2 p) { return CircleCoverage(p, knob, knobRadius); });
  return c.ToSprite();
}

}  // namespace

engine::SpritePtr RoundedSprite(int width, int height) {
  // Drawing one costs milliseconds and every menu load asks for the same few sizes again: each
  // size is drawn once per process and shared (nothing changes a sprite once made).
  static std::map<std::pair<int, int>, engine::SpritePtr> drawn;
  engine::SpritePtr& sprite = drawn[{width, height}];
  if (sprite) return sprite;
  Picture c(width, height);
  const Vec2 half(width * 0.5f - 1, height * 0.5f - 1);
  const float radius = std::min(half.x, half.y) * 0.6f;
  c.Fill(Vec4(1), [&](Vec2 p) { return RoundedBoxCoverage(p, half, radius); });
  sprite = c.ToSprite();
  return sprite;
}

engine::SpritePtr ToggleOnSprite() {
  return Toggle(true);
}
engine::SpritePtr ToggleOffSprite() {
  return Toggle(false);
}

}  // namespace plankrun
