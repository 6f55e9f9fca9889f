// A Buy the apples do not cover shows it before it is pressed: the price in the warning colour,
// the button dimmed and the apples still missing; pressing it still buys nothing.
#include <gtest/gtest.h>

#include "flow/saved_data.h"
#include "menus/level_selection_ui_handler.h"
#include "scenes/level_selection_scene.h"
#include "tests/menus/menu_fixture.h"

namespace plankrun {
namespace {

using BuyShortfallTest = MenuTest;

TEST_F(BuyShortfallTest, TheShortfallShowsUntilTheApplesCoverThePrice) {
  struct Case {
    int apples;
    int pages;    // to the right of the free level
    int missing;  // 0: affordable
  } cases[] = {{40, 1, 10}, {0, 3, 150}, {50, 1, 0}, {120, 2, 0}, {99, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.apples << " apples, page " << c.pages);
    SaveInt(keys::kSelectedLevelIndex, 1);
    SaveInt(keys::kNumberOfApples, c.apples);
    SaveString(keys::kPlayerLevelData, "");
    Load(kLevelSelectionBuildIndex);
    auto& screen = Find<LevelSelectionUIHandler>();
    EXPECT_FALSE(screen.shortfallTxt->Object().ActiveSelf()) << "the free level needs nothing";
    for (int i = 0; i < c.pages; ++i) Press("LevelChangerBtnRight");
    auto* buy = screen.buyBtn->GetComponent<engine::Button>();
    const bool affordable = c.missing == 0;
    EXPECT_EQ(screen.priceTag->color, affordable ? screen.priceColour : screen.shortPriceColour);
    EXPECT_EQ(buy->normalColor, affordable ? engine::Vec4(1) : screen.shortBuyTint);
    EXPECT_EQ(screen.shortfallTxt->Object().ActiveSelf(), !affordable);
    if (!affordable) {
      EXPECT_EQ(screen.shortfallTxt->Text(), std::to_string(c.missing) + " more apples needed");
    }
    EXPECT_TRUE(buy->interactable) << "a press is still answered (and refused)";
    Press("BuyBtn");
    EXPECT_EQ(LoadString(keys::kPlayerLevelData).empty(), !affordable);
    // Bought: Play shows, and nothing is missing any more.
    if (affordable) {
      EXPECT_FALSE(screen.shortfallTxt->Object().ActiveSelf());
    }
  }
}

}  // namespace
}  // namespace plankrun
