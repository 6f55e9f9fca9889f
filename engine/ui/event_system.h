#pragma once
// Turns the pointer into UI presses and clicks, at step 1 of the frame (run by the UiSystem).
//
// The pointer hits the topmost raycast target under it: canvases from the highest sortOrder (ties:
// later in the hierarchy on top), and within a canvas the graphic drawn last. The control is the
// nearest object at or above the hit graphic that carries a Button, otherwise the hit object
// itself. A press remembers that control; a release over the same control is a click, delivered
// to OnPointerClick of every enabled component on it. Controls behind the topmost one see nothing,
// even when the topmost is a button that is not interactable.
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class SceneObject;

// The primary pointer as a drag: where it went down, where it is, and this frame's edges.
struct PointerDrag {
  bool held = false;
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  Vec2 downPosition{0};
  Vec2 position{0};
  bool startedOverUi = false;  // the press hit a raycast target
  Vec2 Delta() const { return position - downPosition; }
};

class EventSystem {
 public:
  // canvases: enabled ones, in drawing order (the last is on top).
  void Process(const std::vector<Canvas*>& canvases);

  // The control hit at a screen point, or nullptr.
  SceneObject* Raycast(const std::vector<Canvas*>& canvases, Vec2 point) const;

  const PointerDrag& Drag() const { return drag_; }
  // The control pressed and not yet released, or nullptr.
  SceneObject* PressedObject() const { return pressed_.Get(); }
  int ClickCount() const { return clicks_; }

 private:
  void Click(SceneObject& target);

  PointerDrag drag_;
  Ref<SceneObject> pressed_;
  int clicks_ = 0;
};

}  // namespace engine
