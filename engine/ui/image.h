#pragma once
// A picture (or, without a sprite, a plain colour) filling its RectTransform.
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageFill { None, Horizontal, Vertical };

class Image : public Graphic {
 public:
  SpritePtr sprite;
  /// Fits the sprite inside the rectangle at its own aspect ratio, centred.
  bool preserveAspect = false;
  /// Shows only the first fillAmount of the picture, from the left or from the bottom.
  ImageFill fillMethod = ImageFill::None;
  float fillAmount = 1;

  std::uint64_t VisualKey() const override;
  const Texture* DrawTexture() const override;
  void Emit(UiMesh& mesh) const override;
};

}  // namespace engine
