#pragma once
// Base of everything the UI draws (images, labels). A graphic on an active object with the
// component enabled draws in hierarchy order; with raycastTarget set it also catches the pointer.
// Public fields may be changed at any time: the UI compares VisualKey() every frame.
#include <bit>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;
class Texture;
class UiMesh;

class Graphic : public Component {
 public:
  Vec4 color{1};
  bool raycastTarget = true;

  RectTransform* Rect() const;
  // A second colour multiplied in; buttons use it for their pressed and disabled looks.
  void SetTint(Vec4 tint) { tint_ = tint; }
  Vec4 Tint() const { return tint_; }
  Vec4 DrawColor() const { return color * tint_; }

  // Changes whenever what the graphic draws would change, the transform aside.
  virtual std::uint64_t VisualKey() const;
  // Runs before any graphic emits (text lays itself out and rasterises glyphs here).
  virtual void PrepareDraw(UiMesh&) {}
  // The texture every quad of Emit samples; nullptr for the UI atlas.
  virtual const Texture* DrawTexture() const { return nullptr; }
  virtual void Emit(UiMesh& mesh) const = 0;

  // Tell the UI the set of drawn graphics changed; subclasses that override these call them.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec4 tint_{1};
};

// Folds a value into a VisualKey. Each step is a bijection in the key and in the value, so a
// change of any single input always changes the key.
inline std::uint64_t MixKey(std::uint64_t key, std::uint64_t value) {
  key = (key ^ value) * 0x9E3779B97F4A7C15ull;
  return key ^ (key >> 32);
}
inline std::uint64_t MixKey(std::uint64_t key, float value) {
  return MixKey(key, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)));
}
inline std::uint64_t MixKey(std::uint64_t key, Vec4 value) {
  for (int i = 0; i < 4; ++i) key = MixKey(key, value[i]);
  return key;
}

}  // namespace engine
