#pragma once
// A picture for UI images: a rectangle of a texture, in texture pixels with the origin at the
// texture's top-left (its row 0), and a pivot as a fraction of that rectangle.
#include <memory>

#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Sprite {
 public:
  // A rectangle reaching past the texture is clamped to it.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, PixelRect rect,
                                        Vec2 pivot = Vec2(0.5f));
  // The whole texture, whatever size it has now or gets later.
  static std::shared_ptr<Sprite> Create(TexturePtr texture);

  const TexturePtr& GetTexture() const { return texture_; }
  PixelRect Rect() const;
  Vec2 Pivot() const { return pivot_; }
  // Texture coordinates of the rectangle's top-left and bottom-right (v = 0 at the top row).
  Vec2 UvMin() const;
  Vec2 UvMax() const;
  float Aspect() const;

 private:
  TexturePtr texture_;
  PixelRect rect_;
  Vec2 pivot_{0.5f};
  bool whole_ = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
