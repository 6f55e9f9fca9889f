#pragma once
// The real menu scenes, headless: the engine installed with a scripted finger and every scene
// registered. Helpers load a screen, press its controls by name and find its parts.
#include <memory>
#include <string_view>

#include "app/engine_setup.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/render/window.h"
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
  // The scene that the last frame asked to load, or -1.
  int LoadedAfterFrame();

  EngineSetup setup_;
};

}  // namespace plankrun
