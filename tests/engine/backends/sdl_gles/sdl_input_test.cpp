#include <SDL.h>

#include <string>
#include <vector>

#include "engine/backends/sdl_gles/sdl_input_backend.h"
#include "engine/core/screen.h"
#include "tests/engine/input/input_describe.h"
#include "tests/support/headless.h"

namespace {

using engine::SdlInputBackend;
using input_test::Describe;

// Events as SDL delivers them; no window or SDL_Init needed to build them.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}
SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

class SdlInputTest : public testing_support::HeadlessTest {
 protected:
  SdlInputTest() { engine::Screen::SetSize(1080, 1920); }

  // Feeds the events of one frame, then reports what the game sees on it.
  std::string Frame(const std::vector<SDL_Event>& events = {}) {
    for (const SDL_Event& e : events) sdl.HandleEvent(e);
    sdl.Poll(state);
    return Describe(state);
  }

  SdlInputBackend sdl;
  engine::InputState state;
};

TEST_F(SdlInputTest, FingerPhasesAndPixelPositionsFromTheBottomLeft) {
  // x = 0.25, y = 0.75 of the screen from its top-left is (270, 480) from the bottom-left.
  EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f)}),
            "t0 Began 270,480 | ptr-down ptr-held");
  EXPECT_EQ(Frame(), "t0 Stationary 270,480 | ptr-held");
  EXPECT_EQ(
      Frame({Finger(SDL_FINGERMOTION, 77, 0.3f, 0.7f), Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f)}),
      "t0 Moved 540,960 d270,480 | ptr-held");
  EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 77, 0.5f, 0.5f)}), "t0 Ended 540,960 | ptr-up");
  EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, FingersTakeTheLowestFreeId) {
  Frame({Finger(SDL_FINGERDOWN, 500, 0, 1), Finger(SDL_FINGERDOWN, 9, 1, 0)});
  EXPECT_EQ(state.touches.size(), 2u);
  EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 500, 0, 1)}),
            "t0 Ended 0,0 | t1 Stationary 1080,1920 | ptr-up");
  // A new finger reuses id 0 and so becomes the pointer again.
  EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 31, 0.5f, 0.5f)}),
            "t0 Began 540,960 | t1 Stationary 1080,1920 | ptr-down ptr-held");
  // Events of a finger never seen going down are dropped.
  EXPECT_EQ(Frame({Finger(SDL_FINGERMOTION, 1234, 0.1f, 0.1f), Finger(SDL_FINGERUP, 1234, 0, 0)}),
            "t0 Stationary 540,960 | t1 Stationary 1080,1920 | ptr-held");
}

TEST_F(SdlInputTest, MouseIsThePointerAndTouchZero) {
  // Window pixels have y down: (100, 1820) is 100 px above the bottom edge.
  EXPECT_EQ(Frame({MouseMotion(5, 5)}), "");  // hovering is not a touch
  EXPECT_EQ(Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 1820)}),
            "t0 Began 100,100 | ptr-down ptr-held");
  EXPECT_EQ(Frame({MouseMotion(150, 1720)}), "t0 Moved 150,200 d50,100 | ptr-held");
  EXPECT_EQ(Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_RIGHT)}),
            "t0 Stationary 150,200 | ptr-held");  // other buttons do nothing
  EXPECT_EQ(Frame({MouseButton(SDL_MOUSEBUTTONUP, 150, 1720)}), "t0 Ended 150,200 | ptr-up");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(state.pointerPosition, engine::Vec2(150, 200));
}

TEST_F(SdlInputTest, SynthesizedCopiesDoNotDoubleUp) {
  // A real finger with the mouse events SDL makes from it.
  EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
                   MouseButton(SDL_MOUSEBUTTONDOWN, 540, 960, SDL_TOUCH_MOUSEID),
                   MouseMotion(600, 900, SDL_TOUCH_MOUSEID)}),
            "t0 Began 540,960 | ptr-down ptr-held");
  EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 3, 0.5f, 0.5f),
                   MouseButton(SDL_MOUSEBUTTONUP, 540, 960, SDL_TOUCH_MOUSEID)}),
            "t0 Ended 540,960 | ptr-up");
  EXPECT_EQ(Frame(), "");
  // A real mouse click with the finger events SDL makes from it.
  EXPECT_EQ(Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 1910),
                   Finger(SDL_FINGERDOWN, 0, 0.01f, 0.99f, SDL_MOUSE_TOUCHID)}),
            "t0 Began 10,10 | ptr-down ptr-held");
  EXPECT_EQ(Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 1910),
                   Finger(SDL_FINGERUP, 0, 0.01f, 0.99f, SDL_MOUSE_TOUCHID)}),
            "t0 Ended 10,10 | ptr-up");
}

TEST_F(SdlInputTest, TapWithinOneFrameIsNotLost) {
  EXPECT_EQ(
      Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1919), MouseButton(SDL_MOUSEBUTTONUP, 1, 1919)}),
      "t0 Began 1,1 | ptr-down ptr-held");
  EXPECT_EQ(Frame(), "t0 Ended 1,1 | ptr-up");
  EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, KeysIgnoreRepeatsAndUnknownKeys) {
  EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_SPACE), KeyEvent(SDL_KEYDOWN, SDLK_a)}),
            "space-down space-held");
  EXPECT_EQ(Frame({KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1)}), "space-held");
  EXPECT_EQ(Frame({KeyEvent(SDL_KEYUP, SDLK_SPACE), KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK)}),
            "space-up escape-down escape-held");
  EXPECT_EQ(Frame({KeyEvent(SDL_KEYUP, SDLK_AC_BACK)}), "escape-up");
  EXPECT_EQ(engine::KeyFromSdl(SDLK_RETURN), engine::Key::Return);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_F1), std::nullopt);
}

TEST_F(SdlInputTest, FocusLossCancelsTouchesAndReleasesKeys) {
  Frame({Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), KeyEvent(SDL_KEYDOWN, SDLK_LEFT)});
  EXPECT_EQ(Frame({FocusLost()}), "t0 Canceled 540,960 | ptr-up | left-up");
  // The finger's late up, after the focus came back, is not a new touch.
  EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 4, 0.5f, 0.5f), KeyEvent(SDL_KEYUP, SDLK_LEFT)}), "");
}

TEST_F(SdlInputTest, DrivesTheInputSystem) {
  auto owned = std::make_unique<SdlInputBackend>();
  SdlInputBackend* backend = owned.get();
  Rt().AddSubsystem(std::make_unique<engine::InputSystem>(std::move(owned)));
  backend->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 960));
  RunFrames(1);
  EXPECT_TRUE(engine::Input::GetPointerDown());
  EXPECT_EQ(engine::Input::GetTouch(0).position, engine::Vec2(540, 960));
}

}  // namespace
