#include "engine/ui/sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, PixelRect rect, Vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  const float w = texture ? static_cast<float>(texture->Width()) : 0.0f;
  const float h = texture ? static_cast<float>(texture->Height()) : 0.0f;
  const float x0 = std::clamp(rect.x, 0.0f, w);
  const float y0 = std::clamp(rect.y, 0.0f, h);
  const float x1 = std::clamp(rect.x + rect.width, x0, w);
  const float y1 = std::clamp(rect.y + rect.height, y0, h);
  s->texture_ = std::move(texture);
  s->rect_ = {x0, y0, x1 - x0, y1 - y0};
  s->pivot_ = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->whole_ = true;
  return s;
}

PixelRect Sprite::Rect() const {
  if (!whole_) return rect_;
  if (!texture_) return {};
  return {0, 0, static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())};
}

float Sprite::Aspect() const {
  const PixelRect r = Rect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

// Read at draw time: a texture that is filled later (a download) gets the right coordinates.
Vec2 Sprite::UvMin() const {
  if (whole_ || !texture_ || texture_->Width() == 0 || texture_->Height() == 0) return Vec2(0);
  return {rect_.x / static_cast<float>(texture_->Width()),
          rect_.y / static_cast<float>(texture_->Height())};
}

Vec2 Sprite::UvMax() const {
  if (whole_ || !texture_ || texture_->Width() == 0 || texture_->Height() == 0) return Vec2(1);
  return {(rect_.x + rect_.width) / static_cast<float>(texture_->Width()),
          (rect_.y + rect_.height) / static_cast<float>(texture_->Height())};
}

}  // namespace engine
