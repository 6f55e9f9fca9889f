// The level camera keeps the pillar underfoot, the whole gap and the next pillar with its centre
// marker in view, for every gap the track builds and every window shape.
#include "game/track_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/back_key.h"
#include "scenes/track_layout.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

struct Framing {
  const char* pillar;  // template of every pillar on the track
  float gap;           // centre to centre
  int width, height;   // window in pixels
};

void PrintTo(const Framing& f, std::ostream* os) {
  *os << f.pillar << " gap " << f.gap << " in " << f.width << "x" << f.height;
}

class TrackCameraTest : public LevelTest, public testing::WithParamInterface<Framing> {
 protected:
  ~TrackCameraTest() override { engine::Screen::SetSize(1080, 1920); }  // the headless screen
};

TEST_P(TrackCameraTest, HoldsBothPillarsTheGapAndTheMarker) {
  const Framing f = GetParam();
  LoadLevel(1, {f.pillar});
  engine::Renderer::Of(Rt())->SetUpdateUndrawnLooks(true);  // the framing a window shows
  StartRun();
  engine::Screen::SetSize(f.width, f.height);
  engine::SceneObject& next = TrackPillar(1);
  next.GetTransform().SetPosition({0, LevelHandler::kPillarHeight, PillarZ(0) + f.gap});
  // Long enough for the glide to settle on the new framing.
  Step(300);

  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const float top = layout::kPillarTopWorld;
  const float back = PillarZ(0) - PillarWidth(0) * 0.5f;
  const float front = PillarZ(1) + PillarWidth(1) * 0.5f;
  const engine::Vec3 runnerFeet = Runner().GetTransform().Position();
  const std::vector<engine::Vec3> mustShow = {{0, top, back},
                                              {0, top, front},
                                              {0, top, PillarZ(1)},
                                              {0, top - 2, back},
                                              {0, top - 2, front},
                                              runnerFeet,
                                              runnerFeet + engine::Vec3(0, 2.4f, 0)};
  for (const engine::Vec3& p : mustShow) {
    const engine::Vec3 s = camera->WorldToScreenPoint(p);
    SCOPED_TRACE("point z " + std::to_string(p.z) + " y " + std::to_string(p.y));
    EXPECT_GT(s.z, 0.0f);
    EXPECT_GE(s.x, 0.0f);
    EXPECT_LE(s.x, static_cast<float>(f.width));
    EXPECT_GE(s.y, 0.0f);
    EXPECT_LE(s.y, static_cast<float>(f.height));
  }
  // Nor is it a speck: the two pillars and the gap take a fair share of the screen.
  const float span =
      camera->WorldToScreenPoint({0, top, front}).x - camera->WorldToScreenPoint({0, top, back}).x;
  EXPECT_GT(span, 0.4f * static_cast<float>(std::min(f.width, f.height)));
}

INSTANTIATE_TEST_SUITE_P(GapsAndWindows, TrackCameraTest,
                         testing::Values(Framing{"PillarWide", LevelHandler::kMaxGap, 1080, 1920},
                                         Framing{"PillarWide", LevelHandler::kMaxGap, 540, 960},
                                         Framing{"PillarWide", LevelHandler::kMaxGap, 1920, 1080},
                                         Framing{"PillarWide", LevelHandler::kMaxGap, 1080, 2400},
                                         Framing{"PillarWide", LevelHandler::kMaxGap, 1000, 1000},
                                         Framing{"PillarNarrow", LevelHandler::kMinGap, 1080, 1920},
                                         Framing{"PillarNarrow", LevelHandler::kMinGap, 1920, 1080},
                                         Framing{"PillarSpike", LevelHandler::kMaxGap, 720, 2400},
                                         Framing{"PillarBonus", 15.0f, 2400, 1080}));

// A game that draws nothing (headless, as the level fixture installs it) leaves the camera and the
// runner's limbs where they are; they come alive when a renderer shows them.
TEST_F(LevelTest, AGameThatDrawsNothingLeavesTheCameraAndTheLimbsStill) {
  LoadLevel(1, {"PillarWide"});
  StartRun();
  engine::Transform& camera = engine::Camera::Main()->GetTransform();
  const engine::Transform& arm = *Runner().GetTransform().Child(0)->Child(2);  // Model, ArmLeft
  TrackPillar(1).GetTransform().SetPosition(
      {0, LevelHandler::kPillarHeight, PillarZ(0) + LevelHandler::kMinGap});
  const engine::Vec3 cameraAt = camera.Position();
  const engine::Quat armAt = arm.LocalRotation();
  Step(20);
  EXPECT_EQ(camera.Position(), cameraAt);
  EXPECT_EQ(arm.LocalRotation(), armAt);
  engine::Renderer::Of(Rt())->SetUpdateUndrawnLooks(true);
  Step(20);
  EXPECT_NE(camera.Position(), cameraAt);
  EXPECT_NE(arm.LocalRotation(), armAt);
}

TEST_F(LevelTest, BackOnALevelLeavesItAsTheExitButtonDoes) {
  LoadLevel();
  StartRun();
  Script().Push(NextFrame(), engine::ScriptEvent::KeyDown(engine::Key::Escape));
  Step(kFadeFrames);
  EXPECT_FALSE(Rt().QuitRequested());
  EXPECT_EQ(Rt().ActiveSceneName(), "MainMenu");
}

TEST_F(LevelTest, BackRunsTheActionItIsGiven) {
  LoadLevel();
  StartRun();
  auto* back = Rt().FindFirstActive<BackKey>();
  ASSERT_NE(back, nullptr);
  int exits = 0;
  back->action = [&exits] { ++exits; };
  Script().Push(NextFrame(), engine::ScriptEvent::KeyDown(engine::Key::Escape));
  Step(3);  // held down: one press, one exit
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(Rt().QuitRequested());
}

}  // namespace
}  // namespace plankrun
