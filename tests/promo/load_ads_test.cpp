#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "promo/ads_info.h"
#include "promo/promo_utils.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/engine/net/test_images.h"
#include "tests/promo/promo_fixture.h"

namespace promo_test {
namespace {

using namespace std::chrono_literals;
using plankrun::LoadAds;

std::string Record(const std::string& name, const std::string& base, bool sizes = true) {
  std::string r = R"({"GameName":")" + name + R"(","BubbleUrl":")" + base + "/" + name +
                  R"(-bubble.png","ImgUrl":")" + base + "/" + name +
                  R"(-game.png","GameUrl":"https://example.com/)" + name + "\"";
  if (sizes) r += R"(,"BubbleWidth":40,"BubbleHight":30,"ImgWidth":50,"ImgHight":60)";
  return r + "}";
}

class LoadAdsTest : public PromoTest {
 protected:
  LoadAdsTest() {
    server.Http().Get(R"(/(.+\.png))", [this](const httplib::Request& req, httplib::Response& res) {
      Note(req.path);
      if (req.path == failPath) {
        res.status = 404;
        return;
      }
      auto it = overrides.find(req.path);
      res.set_content(it != overrides.end() ? it->second : net_test::EncodePng(200, 160),
                      "image/png");
    });
    server.Http().Get("/catalogue.json",
                      [this](const httplib::Request& req, httplib::Response& res) {
                        Note(req.path);
                        if (catalogue.empty()) {
                          res.status = 404;
                          return;
                        }
                        res.set_content(catalogue, "application/json");
                      });
    server.Http().set_keep_alive_max_count(1);  // so stopping the server waits for no idle peer
    server.Start();
  }

  void Note(const std::string& path) {
    std::lock_guard lock(mutex);
    requests.push_back(path);
  }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex);
    return requests;
  }
  std::string Base() const { return server.Url(""); }
  void Catalogue(const std::vector<std::string>& records) {
    catalogue = R"({"AdsInfo":[)";
    for (std::size_t i = 0; i < records.size(); ++i) catalogue += (i ? "," : "") + records[i];
    catalogue += "]}";
  }

  // Runs until the loader has nothing left in flight.
  void Settle(LoadAds& ads) {
    Rt().Frame(kFrame);
    EXPECT_TRUE(RunUntilInRealTime([&] { return ads.GetRuntime().RoutineCount() == 0; }, 10s));
  }

  net_test::LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> requests;
  std::string catalogue;
  std::string failPath;
  std::map<std::string, std::string> overrides;
};

TEST_F(LoadAdsTest, ThreeRecordsLoadOneImageAfterAnotherThenShowTheBubble) {
  Catalogue({Record("a", Base()), Record("b", Base()), Record("c", Base())});
  LoadAds& ads = Build(server.Url("/catalogue.json"));
  Settle(ads);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/catalogue.json", "/a-bubble.png", "/a-game.png",
                                                  "/b-bubble.png", "/b-game.png", "/c-bubble.png",
                                                  "/c-game.png"}));
  ASSERT_EQ(ads.adRoot.size(), 3u);
  EXPECT_EQ(ads.downloadCount, 3);
  EXPECT_TRUE(Bubble(ads).ActiveSelf());
  EXPECT_EQ(ads.adRoot[1].GameName, "b");
  EXPECT_EQ(ads.adRoot[1].GameUrl, "https://example.com/b");
  // Lower-left 40 x 30 of a 200 x 160 picture: rows count from the top.
  const engine::PixelRect bubble = ads.adRoot[1].BubbleImg->Rect();
  EXPECT_EQ(bubble.y, 130);
  EXPECT_EQ(bubble.width, 40);
  EXPECT_EQ(ads.adRoot[1].GameImg->Rect().height, 60);
  EXPECT_TRUE(log.Contains(catalogue)) << "the whole catalogue text is logged";
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LoadAdsTest, AFailedImageStopsTheChainAtThatRecord) {
  Catalogue({Record("a", Base()), Record("b", Base()), Record("c", Base())});
  failPath = "/b-game.png";
  LoadAds& ads = Build(server.Url("/catalogue.json"));
  Settle(ads);
  EXPECT_EQ(Requests().back(), "/b-game.png");
  EXPECT_EQ(ads.adRoot.size(), 1u);
  EXPECT_EQ(ads.downloadCount, 1);
  EXPECT_FALSE(Bubble(ads).ActiveSelf());
  EXPECT_TRUE(log.Errors().empty()) << "an image failure is logged at info level";
  EXPECT_TRUE(log.Contains("404"));
}

TEST_F(LoadAdsTest, AFailedCatalogueLogsTheRequestErrorThenTheFailureLine) {
  LoadAds& ads = Build(server.Url("/catalogue.json"));  // empty catalogue: 404
  Settle(ads);
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("404"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1], "----------- Error Occurred ----------");
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_FALSE(Bubble(ads).ActiveSelf());
}

TEST_F(LoadAdsTest, ARecordWithoutSizesCutsTheDefaultSquare) {
  Catalogue({Record("a", Base(), false)});
  LoadAds& ads = Build(server.Url("/catalogue.json"));
  Settle(ads);
  ASSERT_EQ(ads.adRoot.size(), 1u);
  const engine::PixelRect r = ads.adRoot[0].BubbleImg->Rect();
  EXPECT_EQ(r.width, 128);
  EXPECT_EQ(r.height, 128);
  EXPECT_EQ(r.y, 160 - 128);
  EXPECT_EQ(ads.adRoot[0].BubbleWidth, 128);
}

TEST_F(LoadAdsTest, BodiesOfTheWrongShapeAreRejectedWithOneErrorLine) {
  for (const char* body : {"not json at all", "[1, 2]", R"({"AdsInfo": {"GameName": "a"}})",
                           R"({"AdsInfo": [3]})", " "}) {
    SCOPED_TRACE(body);
    catalogue = body;
    log.Clear();
    LoadAds& ads = Build(server.Url("/catalogue.json"));
    Settle(ads);
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("catalogue rejected"), std::string::npos) << errors[0];
    EXPECT_TRUE(ads.adInfoRoot.AdsInfo.empty());
    Rt().DestroyImmediate(ads.Object());
  }
  EXPECT_EQ(Requests().size(), 5u) << "no image is requested";
}

TEST_F(LoadAdsTest, SizeLimitsFailLikeAFailedRequest) {
  // A catalogue just over its cap.
  catalogue = R"({"AdsInfo":[],"pad":")" +
              std::string(plankrun::PromoUtils::kMaxCatalogueBytes, 'x') + "\"}";
  LoadAds& big = Build(server.Url("/catalogue.json"));
  Settle(big);
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[1], LoadAds::kCatalogueFailed);
  Rt().DestroyImmediate(big.Object());

  // Pictures too wide or too heavy stop the chain at their record.
  overrides["/wide-game.png"] = net_test::EncodePng(plankrun::PromoUtils::kMaxImageSide + 1, 1);
  overrides["/heavy-bubble.png"] = std::string(plankrun::PromoUtils::kMaxImageBytes + 1, '\x89');
  for (const char* name : {"wide", "heavy"}) {
    SCOPED_TRACE(name);
    Catalogue({Record(name, Base())});
    LoadAds& ads = Build(server.Url("/catalogue.json"));
    Settle(ads);
    EXPECT_TRUE(ads.adRoot.empty());
    EXPECT_FALSE(Bubble(ads).ActiveSelf());
    Rt().DestroyImmediate(ads.Object());
  }
  EXPECT_EQ(Requests().back(), "/heavy-bubble.png");
}

TEST_F(LoadAdsTest, APictureOfEightMebibytesIsTheLargestTaken) {
  constexpr std::size_t kEightMiB = 8u << 20;  // written out: raising the limit must fail here
  const std::string png = net_test::EncodePng(16, 16);
  overrides["/exact-bubble.png"] = png + std::string(kEightMiB - png.size(), '\0');
  overrides["/over-bubble.png"] = png + std::string(kEightMiB + 1 - png.size(), '\0');
  for (const auto& [name, taken] : {std::pair{"exact", true}, std::pair{"over", false}}) {
    SCOPED_TRACE(name);
    Catalogue({Record(name, Base())});
    LoadAds& ads = Build(server.Url("/catalogue.json"));
    Settle(ads);
    EXPECT_EQ(ads.adRoot.size(), taken ? 1u : 0u);
    Rt().DestroyImmediate(ads.Object());
  }
}

TEST_F(LoadAdsTest, TheCatalogueKeepsSixteenRecordsOfSaneNamesAndLinks) {
  std::vector<std::string> records;
  const std::string longName(700, 'n');
  records.push_back(Record(longName, Base()));
  records.push_back(R"({"GameName":"far","GameUrl":"https://x.test/)" + std::string(3000, 'a') +
                    R"("})");
  for (int i = 0; i < 19; ++i) records.push_back(Record("r" + std::to_string(i), Base()));
  Catalogue(records);
  LoadAds& ads = Build(server.Url("/catalogue.json"));
  Settle(ads);
  ASSERT_EQ(ads.adRoot.size(), 16u);
  EXPECT_EQ(ads.adRoot[0].GameName, longName.substr(0, 64));
  EXPECT_EQ(ads.adRoot[1].GameName, "r0");
  EXPECT_EQ(ads.adRoot[15].GameName, "r14");
  EXPECT_TRUE(Bubble(ads).ActiveSelf());
  EXPECT_EQ(Requests().size(), 1u + 16u * 2u);
  EXPECT_TRUE(log.Contains("record 1 left out: an address is longer than 2048 characters"));
  EXPECT_TRUE(log.Contains("4 records past the first 16 left out"));
  EXPECT_EQ(plankrun::PromoUtils::CutToCharacters("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

TEST_F(LoadAdsTest, PicturesPastSixtyFourMebibytesDecodedAreLeftOut) {
  // Two records of two 2048 x 2048 pictures are 64 MiB decoded: the third does not fit.
  const std::string big = net_test::EncodePng(2048, 2048);
  for (const char* path : {"/a-bubble.png", "/a-game.png", "/b-bubble.png", "/b-game.png",
                           "/c-bubble.png", "/c-game.png"})
    overrides[path] = big;
  Catalogue({Record("a", Base()), Record("b", Base()), Record("c", Base())});
  LoadAds& ads = Build(server.Url("/catalogue.json"));
  Settle(ads);
  EXPECT_EQ(ads.adRoot.size(), 2u);
  EXPECT_TRUE(Bubble(ads).ActiveSelf()) << "what fits is shown";
  EXPECT_EQ(Requests().back(), "/c-bubble.png");
  EXPECT_TRUE(log.Contains("records 2 to 2 left out: their pictures would pass 64 MiB decoded"));
}

TEST_F(LoadAdsTest, AServerThatNeverAnswersTimesOut) {
  net_test::RawServer silent;  // accepts the connection, says nothing
  plankrun::SetPromoCatalogueUrl(silent.Url("/catalogue.json"));
  engine::SceneObject* services = nullptr;
  {
    engine::Runtime::BuildScope scope(Rt());
    services = &Rt().CreateObject("Services");
    plankrun::AddPromotion(Rt(), *services);
    services->GetComponent<LoadAds>()->catalogueLimits.totalTimeout = 300ms;
  }
  Rt().Frame(kFrame);
  ASSERT_TRUE(RunUntilInRealTime([&] { return Rt().RoutineCount() == 0; }, 10s));
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], LoadAds::kCatalogueFailed);
}

TEST(CatalogueReader, FieldsOfTheWrongTypeKeepTheirDefaults) {
  plankrun::AdInfoRoot root;
  std::string error;
  std::vector<std::string> skipped;
  ASSERT_TRUE(plankrun::ReadJsonDocument(
      R"({"AdsInfo":[{"GameName":7,"BubbleWidth":"wide","ImgHight":90,"GameUrl":null,"Other":1}]})",
      root, error, skipped))
      << error;
  ASSERT_EQ(root.AdsInfo.size(), 1u);
  const plankrun::AdsInfo& r = root.AdsInfo[0];
  EXPECT_EQ(r.GameName, "");
  EXPECT_EQ(r.BubbleWidth, 128);
  EXPECT_EQ(r.ImgHight, 90);
  EXPECT_EQ(r.GameUrl, "");
  EXPECT_EQ(skipped.size(), 3u);

  ASSERT_TRUE(plankrun::ReadJsonDocument("{}", root, error, skipped));
  EXPECT_TRUE(root.AdsInfo.empty()) << "no AdsInfo reads as an empty catalogue";
}

TEST(SpriteRect, ClipsToTheImageAndFallsBackToItsSize) {
  struct Case {
    int w, h;
    engine::PixelRect want;
  } cases[] = {
      {128, 128, {0, 32, 128, 128}},  // lower-left of a 200 x 160 image
      {500, 100, {0, 60, 200, 100}},  // wider than the image
      {0, -5, {0, 0, 200, 160}},      // no usable size: the whole image
      {300, 400, {0, 0, 200, 160}},
  };
  for (const Case& c : cases) {
    const engine::PixelRect r = plankrun::PromoUtils::LowerLeftRect(200, 160, c.w, c.h);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.width, c.want.width);
    EXPECT_EQ(r.height, c.want.height);
  }
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  const std::vector<std::uint8_t> bytes = {'a', 0xC3, 0xA9, 0xFF, 0xE2, 0x82, 'b', 0xC0, 0xAF};
  EXPECT_EQ(plankrun::PromoUtils::DecodeUtf8(bytes),
            "a\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace promo_test
