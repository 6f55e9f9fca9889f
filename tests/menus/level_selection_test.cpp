// Level selection through its real scene: paging, ownership, buying and playing.
#include <gtest/gtest.h>

#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "menus/level_selection_ui_handler.h"
#include "scenes/level_selection_scene.h"
#include "tests/menus/menu_fixture.h"

namespace plankrun {
namespace {

class LevelSelectionTest : public MenuTest {
 protected:
  void Open(int storedSelection = 1, int apples = 0, const char* levelData = "") {
    SaveInt(keys::kSelectedLevelIndex, storedSelection);
    SaveInt(keys::kNumberOfApples, apples);
    SaveString(keys::kPlayerLevelData, levelData);
    Load(kLevelSelectionBuildIndex);
  }
  LevelSelectionUIHandler& Screen() { return Find<LevelSelectionUIHandler>(); }
  bool PlayShown() { return Screen().playBtn->ActiveSelf(); }
  bool BuyShown() { return Screen().buyBtn->ActiveSelf(); }
  std::string Price() { return Screen().priceTag->Text(); }
  std::string Apples() { return Screen().appleCountTxt->Text(); }
  void Page(const char* side, int times = 1) {
    for (int i = 0; i < times; ++i) Press(std::string("LevelChangerBtn") + side);
  }
  // The only level whose scenery and particles are active; -1 when not exactly one.
  int Shown() {
    int shown = -1, count = 0;
    for (int i = 0; i < 4; ++i) {
      const bool on = Screen().environments.levelAsset[i]->ActiveSelf();
      EXPECT_EQ(on, Screen().environments.particleSystemGO[i]->ActiveSelf());
      if (on) shown = i, ++count;
    }
    return count == 1 ? shown : -1;
  }
};

TEST_F(LevelSelectionTest, OpensOnTheFreeLevelWithPlayAndTheLeftArrowOff) {
  Open(1);
  EXPECT_EQ(Screen().IndexOfLevel(), 0);
  EXPECT_TRUE(PlayShown());
  EXPECT_FALSE(BuyShown());
  EXPECT_EQ(Price(), "");
  EXPECT_FALSE(Screen().leftBtn->interactable);
  EXPECT_TRUE(Screen().rightBtn->interactable);
  EXPECT_EQ(Screen().levelNameTxt->Text(), "Meadow Morning");
  EXPECT_EQ(Shown(), 0);
}

TEST_F(LevelSelectionTest, BuyingWithEnoughApplesTakesThePriceAndShowsPlay) {
  for (int apples : {120, 100}) {  // exactly the price is enough
    SCOPED_TRACE(apples);
    Open(1, apples);
    Page("Right", 2);
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(BuyShown());
    EXPECT_FALSE(PlayShown());
    EXPECT_EQ(Price(), "100");
    Press("BuyBtn");
    EXPECT_EQ(LoadInt(keys::kNumberOfApples), apples - 100);
    EXPECT_EQ(LoadString(keys::kPlayerLevelData), "2");
    EXPECT_EQ(Apples(), std::to_string(apples - 100));
    EXPECT_TRUE(PlayShown());
    EXPECT_FALSE(BuyShown());
  }
}

TEST_F(LevelSelectionTest, TooFewApplesBuyNothing) {
  Open(1, 40);
  Page("Right");
  EXPECT_EQ(Price(), "50");
  Press("BuyBtn");
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), 40);
  EXPECT_EQ(LoadString(keys::kPlayerLevelData), "");
  EXPECT_TRUE(BuyShown());
}

TEST_F(LevelSelectionTest, OwnershipIsReadCharacterByCharacter) {
  Open(1, 0, "13");
  for (auto [index, owned] : {std::pair{1, true}, {2, false}, {3, true}}) {
    Page("Right");
    SCOPED_TRACE(index);
    EXPECT_EQ(Screen().IndexOfLevel(), index);
    EXPECT_EQ(PlayShown(), owned);
    EXPECT_EQ(BuyShown(), !owned);
    EXPECT_EQ(Shown(), index);
  }
}

TEST_F(LevelSelectionTest, PagingStopsAtBothEnds) {
  Open(1);
  Page("Left");
  EXPECT_EQ(Screen().IndexOfLevel(), 0);
  EXPECT_TRUE(Screen().rightBtn->interactable);
  Page("Right", 3);
  EXPECT_EQ(Screen().IndexOfLevel(), 3);
  EXPECT_FALSE(Screen().rightBtn->interactable);
  EXPECT_TRUE(Screen().leftBtn->interactable);
  Screen().LevelChangerBtn("Right");
  EXPECT_EQ(Screen().IndexOfLevel(), 3);
  EXPECT_TRUE(Screen().leftBtn->interactable);
  Screen().LevelChangerBtn("right");  // exact names only
  Screen().LevelChangerBtn("Up");
  EXPECT_EQ(Screen().IndexOfLevel(), 3);
  EXPECT_EQ(Shown(), 3);
}

TEST_F(LevelSelectionTest, PlayStoresTheSelectionAndLoadsItsLevelEachTime) {
  Open(4, 0, "3");
  EXPECT_EQ(Screen().IndexOfLevel(), 3);
  Press("PlayBtn");
  Press("PlayBtn");
  EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), 4);
  EXPECT_EQ(LoadedAfterFade(), 5);
}

TEST_F(LevelSelectionTest, SelectionWithoutAWorldOpensOnTheFirstAndIsKept) {
  for (int stored : {0, -1, 9}) {
    SCOPED_TRACE(stored);
    Open(stored);
    EXPECT_EQ(Screen().IndexOfLevel(), 0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(Screen().leftBtn->interactable);
    EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), stored);
  }
}

TEST_F(LevelSelectionTest, MusicAndClicksFollowTheStoredSwitches) {
  struct Case {
    int music, sound;
    bool musicOn, clicks;
  };
  for (const Case& c :
       {Case{0, 0, true, true}, Case{1, 1, false, false}, Case{1, 0, false, true}}) {
    SCOPED_TRACE(c.music * 10 + c.sound);
    SaveInt(keys::kMusicHandler, c.music);
    SaveInt(keys::kSoundHandler, c.sound);
    Open(1);
    EXPECT_EQ(Screen().audioSourceMusic->Enabled(), c.musicOn);
    Press("LevelChangerBtnRight");
    EXPECT_EQ(Screen().audioSourceSound->IsPlaying(), c.clicks);
  }
}

TEST_F(LevelSelectionTest, BackButtonAndBackKeyReturnToTheMenu) {
  Open(1);
  Press("LoadOtherScene");
  EXPECT_EQ(LoadedAfterFade(), 1);
  Open(1);
  Back();
  EXPECT_FALSE(Rt().QuitRequested());
  EXPECT_EQ(LoadedAfterFade(), 1);
}

}  // namespace
}  // namespace plankrun
