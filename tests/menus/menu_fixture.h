#pragma once
// The real menu scenes, headless: the engine installed with a scripted finger and every scene
// registered. Helpers load a screen, press its controls by name and find its parts.
#include <memory>
#include <string_view>

#include "app/engine_setup.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/ui/button.h"
#include "tests/support/headless.h"

namespace plankrun {

class MenuTest : public testing_support::HeadlessTest {
 protected:
  MenuTest();

  // Builds the scene at once and runs its first frame (the starts).
  void Load(int buildIndex);
  engine::SceneObject& Named(std::string_view name);
  template <class T>
  T& Find() {
    T* t = Rt().FindFirstActive<T>();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  // Clicks the button named `name` as a player would, through its bound listeners.
  void Press(std::string_view name);
  // The scene that loads once the fade asked for has covered the screen, or -1 when none does.
  // Fails if a scene loads on the very next frame, before any fade.
  int LoadedAfterFade();
  // Whether the ad canvas (on the surviving services) is drawn.
  bool AdCanvasOn();
  // Presses and releases back (Escape, the phone's back key) over the next two frames.
  void Back();

  EngineSetup setup_;
  engine::ScriptedInputBackend* script_ = nullptr;
};

}  // namespace plankrun
