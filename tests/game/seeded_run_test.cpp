// What the services do, and when, must not move a seeded game: the bubble's random choice comes
// at a moment the network sets. And the bot presses where a player would, never on a control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/ui/sprite.h"
#include "game/plank_script.h"
#include "game/player_script.h"
#include "promo/ad_visible.h"
#include "promo/load_ads.h"
#include "scenes/services.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

engine::SpritePtr Picture() {
  return engine::Sprite::Create(
      std::make_shared<engine::Texture>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)));
}

class SeededRunTest : public LevelTest {
 protected:
  SeededRunTest() : LevelTest(true) {}

  // Three finished records, so each time the bubble is switched on it draws one at random.
  void FillCatalogue() {
    EnsureServices(Rt());
    LoadAds& ads = *LoadAds::Instance();
    for (int i = 0; i < 3; ++i)
      ads.adRoot.emplace_back("game" + std::to_string(i), 128, 128, Picture(), 128, 128, Picture(),
                              "https://example.com/game" + std::to_string(i));
  }
  engine::SceneObject& Bubble() { return *LoadAds::Instance()->MoreGame; }

  // The game's lines of `frames` frames of the level loaded with seed 4, the frames counted from
  // the load; the bubble comes on `bubbleAt` frames in, as a catalogue's last picture would.
  std::vector<std::string> Play(int bubbleAt, int frames) {
    LevelHandler::PlaceIt = false;
    LevelHandler::IsGameOver = false;
    PlayerScript::startRunning = false;
    PlankScript::increaseScore = false;
    Bubble().SetActive(false);
    const std::int64_t start = Rt().GetTime().frameCount;
    LoadLevel(4);
    for (int f = 0; f < frames; ++f) {
      if (f == bubbleAt) Bubble().SetActive(true);
      Step();
    }
    std::vector<std::string> lines;
    for (const char* name : {"pillar_built", "plank_released", "arrived", "score", "game_over"})
      for (nlohmann::json line : Events(name)) {
        const std::int64_t frame = line["frame"];
        if (frame <= start) continue;
        line["frame"] = frame - start;
        line.erase("t");
        lines.push_back(line.dump());
      }
    return lines;
  }
};

TEST_F(SeededRunTest, TheMomentTheBubbleComesDoesNotMoveTheGame) {
  FillCatalogue();
  const std::vector<std::string> early = Play(20, 1500);
  const std::vector<std::string> late = Play(700, 1500);
  ASSERT_GE(Count("bubble_enabled"), 2);
  ASSERT_GT(early.size(), 20u) << "the bot crossed pillars";
  EXPECT_EQ(early, late);
}

TEST_F(SeededRunTest, TheBotNeverPressesOnTheBubble) {
  LoadLevel(4);
  // Parked right where the bot's finger goes by default.
  AdVisible& bubble = *PromoBubble();
  Bubble().SetActive(true);
  bubble.SetPosition(false, {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f});
  ASSERT_TRUE(StepUntil([&] { return Count("arrived") >= 3; }, 2000));
  EXPECT_GE(Count("plank_released"), 2);
  EXPECT_EQ(Count("open_url"), 0);
  for (const auto& e : Events("button")) EXPECT_NE(e["name"], "OnClickAds");
}

}  // namespace
}  // namespace plankrun
