#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(int width, int height) const {
  const float byWidth = static_cast<float>(width) / std::max(referenceResolution.x, 1.0f);
  const float byHeight = static_cast<float>(height) / std::max(referenceResolution.y, 1.0f);
  switch (mode) {
    case ScaleMode::Expand:
      return std::min(byWidth, byHeight);
    case ScaleMode::Shrink:
      return std::max(byWidth, byHeight);
    case ScaleMode::MatchWidthOrHeight:
      break;
  }
  // In log space a window twice as wide and half as tall keeps the scale at match 0.5.
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(std::lerp(std::log2(byWidth), std::log2(byHeight), t));
}

}  // namespace engine
