// The window's event pump: handlers, quit and minimised state.
#include <SDL2/SDL.h>

#include "engine/core/screen.h"
#include "tests/engine/render/gl_test.h"

namespace {

const SDL_Event& Native(const engine::WindowEvent& e) {
  return *static_cast<const SDL_Event*>(e.native);
}

class WindowTest : public render_testing::GlTest {
 protected:
  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.windowID = SDL_GetWindowID(Win().Handle());
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, HandlersSeeEveryEventUntilRemoved) {
  const Uint32 type = SDL_RegisterEvents(1);
  int seenA = 0, seenB = 0;
  const int a =
      Win().AddEventHandler([&](const engine::WindowEvent& e) { seenA += Native(e).type == type; });
  const int b =
      Win().AddEventHandler([&](const engine::WindowEvent& e) { seenB += Native(e).type == type; });
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
  SDL_PushEvent(&e);
  Win().PumpEvents();
  EXPECT_EQ(seenA, 2);
  EXPECT_EQ(seenB, 2);
  Win().RemoveEventHandler(a);
  SDL_PushEvent(&e);
  Win().PumpEvents();
  EXPECT_EQ(seenA, 2);
  EXPECT_EQ(seenB, 3);
  Win().RemoveEventHandler(b);
}

TEST_F(WindowTest, MinimiseAndRestoreAreTrackedAndTheScreenSizeIsKept) {
  EXPECT_EQ(engine::Screen::Width(), Win().DrawableWidth());
  EXPECT_EQ(engine::Screen::Height(), Win().DrawableHeight());
  EXPECT_GT(Win().DrawableWidth(), 0);
  EXPECT_LT(Win().DrawableWidth(), Win().DrawableHeight()) << "portrait by default";

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Win().PumpEvents();
  EXPECT_TRUE(Win().IsMinimized());
  EXPECT_FALSE(Win().JustRestored());
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  Win().PumpEvents();
  EXPECT_FALSE(Win().IsMinimized());
  EXPECT_TRUE(Win().JustRestored());
  Win().PumpEvents();
  EXPECT_FALSE(Win().JustRestored());
}

TEST_F(WindowTest, QuitEventIsRemembered) {
  EXPECT_FALSE(Win().QuitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  Win().PumpEvents();
  EXPECT_TRUE(Win().QuitRequested());
}

}  // namespace
