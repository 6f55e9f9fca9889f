#pragma once
// A headless runtime with input (driven by hand, no backend) and the UI system, plus helpers to
// build canvases and controls and to tap the screen.
#include <memory>
#include <string>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/headless.h"

namespace ui_test {

class UiFixture : public testing_support::HeadlessTest {
 protected:
  UiFixture()
      : input(Rt().AddSubsystem(std::make_unique<engine::InputSystem>())),
        ui(Rt().AddSubsystem(std::make_unique<engine::UiSystem>())) {
    engine::Screen::SetSize(1080, 1920);
  }
  ~UiFixture() override { engine::Screen::SetSize(1080, 1920); }

  engine::SceneObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
    engine::SceneObject& obj = Rt().CreateObject<engine::RectTransform>(name);
    obj.AddComponent<engine::Canvas>().sortOrder = sortOrder;
    return obj;
  }

  // A rectangle placed from the parent's bottom-left corner, pivot at its own bottom-left.
  engine::SceneObject& MakeRect(const std::string& name, engine::SceneObject& parent,
                                engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& obj =
        Rt().CreateObject<engine::RectTransform>(name, &parent.GetTransform());
    auto& rt = *obj.GetTransformAs<engine::RectTransform>();
    rt.SetAnchors(engine::Vec2(0), engine::Vec2(0));
    rt.SetPivot(engine::Vec2(0));
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return obj;
  }

  static engine::RectTransform& RectOf(engine::SceneObject& obj) {
    return *obj.GetTransformAs<engine::RectTransform>();
  }

  void Press(engine::Vec2 p) {
    auto& s = input.MutableState();
    s.pointerDown = s.pointerHeld = true;
    s.pointerUp = false;
    s.pointerPosition = p;
    Rt().Frame(kFrame);
    s.pointerDown = false;
  }
  void Release(engine::Vec2 p) {
    auto& s = input.MutableState();
    s.pointerUp = true;
    s.pointerHeld = s.pointerDown = false;
    s.pointerPosition = p;
    Rt().Frame(kFrame);
    s.pointerUp = false;
  }
  void Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
  }

  engine::InputSystem& input;
  engine::UiSystem& ui;
};

}  // namespace ui_test
