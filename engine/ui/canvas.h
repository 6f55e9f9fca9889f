#pragma once
// A screen-space UI layer. Its object (made with a RectTransform, at the root of the hierarchy)
// is fitted to the window: world units of everything under it are screen pixels with the origin
// at the bottom-left, and layout units are reference pixels of a 1080 x 1920 portrait screen.
//
// The scale matches the width by default (scale = screen width / 1080): a layout keeps its
// horizontal proportions on every phone and gains or loses height on taller or shorter screens.
// A CanvasScaler on the same object replaces that rule with its own.
// Canvases draw in ascending sortOrder, ties in hierarchy order; a disabled canvas (or one on an
// inactive object) draws nothing and receives no clicks.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;
class UiSystem;

enum class CanvasMatch { Width, Height };

class Canvas final : public Component {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  int sortOrder = 0;
  CanvasMatch match = CanvasMatch::Width;

  float ScaleFactor() const { return scale_; }
  RectTransform* Rect() const;
  /// Fits the canvas to a screen of this size; does nothing when nothing changed.
  void FitToScreen(int width, int height);
  /// The canvas a UI object draws on: the nearest one at or above it.
  static Canvas* Of(const SceneObject& object);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scale_ = 1;
  int fittedWidth_ = 0;
  int fittedHeight_ = 0;
  UiSystem* system_ = nullptr;
};

}  // namespace engine
