#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/screen.h"
#include "promo/ad_spot.h"
#include "tests/promo/promo_fixture.h"

namespace promo_test {
namespace {

using plankrun::AdsData;
using plankrun::AdVisible;
using plankrun::LoadAds;

engine::SpritePtr Picture() {
  return engine::Sprite::Create(
      std::make_shared<engine::Texture>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)));
}

class AdVisibleTest : public PromoTest {
 protected:
  AdVisibleTest() : width(engine::Screen::Width()), height(engine::Screen::Height()) {}
  ~AdVisibleTest() override { engine::Screen::SetSize(width, height); }
  // Promotion without a catalogue: the records are put in by hand.
  LoadAds& Ads(int records = 0) {
    LoadAds& ads = Build("");
    for (int i = 0; i < records; ++i)
      ads.adRoot.emplace_back("game" + std::to_string(i), 128, 128, Picture(), 128, 128, Picture(),
                              "https://example.com/game" + std::to_string(i));
    return ads;
  }
  void Tap(LoadAds& ads) { Visible(ads).adBtn->onClick.Invoke(); }
  void Reenable(LoadAds& ads) {
    Bubble(ads).SetActive(false);
    Bubble(ads).SetActive(true);
  }

  const int width;
  const int height;
};

TEST_F(AdVisibleTest, FloatsOnePixelPerFrameAndFlipsPastTheStrictEdges) {
  struct Case {
    engine::Vec2 start;
    std::vector<engine::Vec2> path;  // positions after each frame
  } cases[] = {
      // 950 is not beyond 1000 - 50: it moves on to 951, flips there and is back at 950.
      {{949, 400}, {{950, 401}, {951, 402}, {950, 403}, {949, 404}}},
      // Outside the band (y above 800 - 50) it flips every frame and jitters in place.
      {{500, 860}, {{501, 861}, {502, 860}, {503, 861}, {504, 860}}},
  };
  engine::Screen::SetSize(1000, 800);
  for (const Case& c : cases) {
    LoadAds& ads = Ads();
    AdVisible& bubble = Visible(ads);
    Bubble(ads).SetActive(true);
    bubble.GetTransform().SetPosition(engine::Vec3(c.start, 0));
    for (const engine::Vec2& want : c.path) {
      Rt().Frame(kFrame * 3);  // a longer frame moves it no further
      const engine::Vec3 p = bubble.GetTransform().Position();
      EXPECT_NEAR(p.x, want.x, 0.01f);
      EXPECT_NEAR(p.y, want.y, 0.01f);
    }
    Rt().DestroyImmediate(ads.Object());
  }
}

TEST_F(AdVisibleTest, ParkingStopsTheBubbleAtItsPlaceAndFreeingKeepsIt) {
  LoadAds& ads = Ads();
  AdVisible& bubble = Visible(ads);
  Bubble(ads).SetActive(true);
  bubble.SetPosition(false, {380, 860});
  auto* rect = Bubble(ads).GetTransformAs<engine::RectTransform>();
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vec2(380, 860));
  RunFrames(5);
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vec2(380, 860));
  bubble.SetPosition(true, {0, 0});
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vec2(380, 860));
  RunFrames(1);
  EXPECT_NE(rect->AnchoredPosition(), engine::Vec2(380, 860));
}

TEST_F(AdVisibleTest, WithoutRecordsItShowsTheDefaultsAndRefusesAnEmptyLink) {
  LoadAds& ads = Ads();
  ads.defaultUrl = "https://example.com/default";
  Visible(ads).adText.Reset();  // the label is optional
  Bubble(ads).SetActive(true);
  EXPECT_EQ(Visible(ads).adImg->sprite, ads.defaultImg);
  Tap(ads);
  EXPECT_TRUE(log.Contains("url https://example.com/default"));
  EXPECT_TRUE(log.Contains("OpenUrl (headless): https://example.com/default"));

  // The link is read when the tap happens.
  ads.defaultUrl = "";
  log.Clear();
  Tap(ads);
  EXPECT_EQ(log.Lines().front(), "url ");
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("refused"), std::string::npos);
}

TEST_F(AdVisibleTest, WithRecordsEachEnableDrawsOneAndATapOpensIt) {
  LoadAds& ads = Ads(3);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    Reenable(ads);
    const std::string name = Visible(ads).adText->Text();
    const int no = name.back() - '0';
    ASSERT_GE(no, 0);
    ASSERT_LT(no, 3);
    EXPECT_EQ(Visible(ads).adImg->sprite, ads.adRoot[no].GameImg)
        << "the game picture, not the bubble one";
    EXPECT_EQ(Visible(ads).adBtn->onClick.ListenerCount(), 1) << "disabling removed the last one";
    log.Clear();
    Tap(ads);
    EXPECT_TRUE(log.Contains("url https://example.com/game" + std::to_string(no)));
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 3u);
  Bubble(ads).SetActive(false);
  EXPECT_EQ(Visible(ads).adBtn->onClick.ListenerCount(), 0);
}

TEST_F(AdVisibleTest, WithTheListSwitchATapBuildsTheListOnceWithTheRecordsOfThatMoment) {
  LoadAds& ads = Ads(2);
  ads.AdScroller = true;
  Bubble(ads).SetActive(true);
  EXPECT_EQ(Visible(ads).adImg->sprite, ads.MoreGameImg);
  Tap(ads);
  plankrun::AdScroller& list = *ads.AdScrollObj;
  EXPECT_TRUE(list.Object().ActiveSelf());
  ASSERT_EQ(list.ItemList.size(), 2u);
  auto* second = list.ItemList[1]->GetComponent<plankrun::AdSpot>();
  EXPECT_EQ(second->AdText->Text(), "game1");
  EXPECT_EQ(second->AdImg->sprite, ads.adRoot[1].GameImg);
  second->AdBttn->onClick.Invoke();
  EXPECT_TRUE(log.Contains("OpenUrl (headless): https://example.com/game1"));

  ads.adRoot.emplace_back("late", 128, 128, Picture(), 128, 128, Picture(),
                          "https://example.com/late");
  list.CloseBtn();
  Tap(ads);
  EXPECT_TRUE(list.Object().ActiveSelf());
  EXPECT_EQ(list.ItemList.size(), 2u) << "a record finished later gets no entry";
}

TEST_F(AdVisibleTest, CreatingNoEntriesStillCallsBack) {
  LoadAds& ads = Ads();
  bool called = false;
  ads.AdScrollObj->CreateAdSpot(0, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_TRUE(ads.AdScrollObj->ItemList.empty());
}

TEST_F(AdVisibleTest, AdStartAfterFewSecondShowsTheBubbleTwoSecondsLater) {
  LoadAds& ads = Ads();
  Rt().Frame(kFrame);
  ads.AdStartAfterFewSecond();
  RunFrames(static_cast<int>(LoadAds::kBubbleDelaySeconds / kFrame) - 2);
  EXPECT_FALSE(Bubble(ads).ActiveSelf());
  RunFrames(4);
  EXPECT_TRUE(Bubble(ads).ActiveSelf());
}

}  // namespace
}  // namespace promo_test
