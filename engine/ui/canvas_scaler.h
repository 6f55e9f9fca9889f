#pragma once
// Scales a canvas so a layout made for a reference screen (1080 x 1920 portrait) stays whole and
// readable on any window shape. On the canvas's own object:
//
//   canvas.AddComponent<engine::CanvasScaler>().mode = engine::ScaleMode::Expand;
//
// MatchWidthOrHeight blends the width and height ratios in log space (0: width, 1: height);
// Expand keeps the whole reference rectangle on screen (the smaller ratio), so a layout that fits
// the reference never overlaps or clips; Shrink fills the screen with it (the larger ratio).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ScaleMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler final : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  ScaleMode mode = ScaleMode::Expand;
  float matchWidthOrHeight = 0.0f;

  // Screen pixels per reference pixel on a screen of this size.
  float ScaleFor(int width, int height) const;
};

}  // namespace engine
