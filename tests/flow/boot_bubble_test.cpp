// The boot parks the promotion bubble before the main menu opens, on the real scenes: it stays
// parked over the menu once shown, and a press on "Levels" reaches the button.
#include <gtest/gtest.h>

#include "flow/game_loader.h"
#include "promo/ad_visible.h"
#include "promo/load_ads.h"
#include "scenes/main_menu_scene.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

using BootBubbleTest = LevelTest;

TEST_F(BootBubbleTest, TheBootParksTheBubbleAndTheMenuKeepsItThere) {
  ASSERT_TRUE(Rt().LoadSceneNow(0));
  AdVisible* bubble = PromoBubble();
  ASSERT_NE(bubble, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Rt().ActiveSceneName() == kMainMenuSceneName; }, 200));
  ASSERT_EQ(Count("bubble_parked"), 1);
  const auto parked = Events("bubble_parked")[0];
  EXPECT_EQ(parked["x"], GameLoader::kBubbleParking.x);
  EXPECT_EQ(parked["y"], GameLoader::kBubbleParking.y);
  EXPECT_LE(parked["frame"], Events("scene_loaded").back()["frame"]) << "parked before the menu";
  EXPECT_FALSE(bubble->BubbleMovement);

  // The catalogue's last picture comes in while the menu shows: the bubble appears where it was
  // parked and stays there.
  LoadAds::Instance()->MoreGame->SetActive(true);
  Step(300);
  auto* rect = bubble->Object().GetTransformAs<engine::RectTransform>();
  EXPECT_EQ(rect->AnchoredPosition(), GameLoader::kBubbleParking);
  ASSERT_TRUE(Tap("SceneChangerBtn"));
  EXPECT_EQ(Count("open_url"), 0);
  ASSERT_EQ(Count("fade_in"), 1) << "Levels took the press";
  EXPECT_EQ(Events("fade_in")[0]["scene_key"], "LevelSelection");
}

}  // namespace
}  // namespace plankrun
