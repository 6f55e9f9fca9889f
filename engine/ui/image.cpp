#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

std::uint64_t Image::VisualKey() const {
  std::uint64_t key = Graphic::VisualKey();
  key = MixKey(key, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sprite.get())));
  if (sprite) {
    const PixelRect r = sprite->Rect();
    key = MixKey(key, Vec4(r.x, r.y, r.width, r.height));
    if (const Texture* t = sprite->GetTexture().get())
      key = MixKey(key, static_cast<std::uint64_t>(t->Width()) << 32 |
                            static_cast<std::uint64_t>(t->Height()));
  }
  key = MixKey(key, static_cast<std::uint64_t>(preserveAspect));
  key = MixKey(key, static_cast<std::uint64_t>(fillMethod));
  return MixKey(key, fillAmount);
}

const Texture* Image::DrawTexture() const {
  return sprite && sprite->GetTexture() ? sprite->GetTexture().get() : nullptr;
}

void Image::Emit(UiMesh& mesh) const {
  const RectTransform* rt = Rect();
  if (!rt) return;
  const RectF r = rt->Rect();
  Vec2 min = r.Min(), max = r.Max();
  Vec2 uv0 = mesh.Atlas().WhiteUv(), uv1 = uv0;
  if (DrawTexture()) {
    uv0 = sprite->UvMin();
    uv1 = sprite->UvMax();
    if (preserveAspect && r.width > 0 && r.height > 0) {
      const float aspect = sprite->Aspect();
      Vec2 size(r.width, r.height);
      if (size.x / size.y > aspect)
        size.x = size.y * aspect;
      else
        size.y = size.x / aspect;
      const Vec2 centre = r.Center();
      min = centre - size * 0.5f;
      max = centre + size * 0.5f;
    }
  }
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fillMethod == ImageFill::Horizontal) {
    max.x = min.x + (max.x - min.x) * fill;
    uv1.x = uv0.x + (uv1.x - uv0.x) * fill;
  } else if (fillMethod == ImageFill::Vertical) {
    max.y = min.y + (max.y - min.y) * fill;
    uv0.y = uv1.y + (uv0.y - uv1.y) * fill;  // v runs downwards: the bottom stays
  }
  if (fillMethod != ImageFill::None && fill <= 0) return;
  mesh.Quad(rt->LocalToWorld(), min, max, uv0, uv1, DrawColor());
}

}  // namespace engine
