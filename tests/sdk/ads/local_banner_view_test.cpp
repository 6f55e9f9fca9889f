// A destroyed local banner refuses every further call with an error line, as the engine's calls
// do, instead of throwing into the game.
#include "sdk/ads_local/local_banner_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/headless.h"

namespace {

using sdk::ads::AdPosition;

class LocalBannerViewTest : public testing_support::HeadlessTest {};

TEST_F(LocalBannerViewTest, CallsOnADestroyedBannerAreRefusedWithAnErrorLine) {
  sdk::ads::LocalAdNetwork network(Rt());
  auto banner = network.CreateBannerView("unit", sdk::ads::AdSize{}, AdPosition::Bottom);
  auto& local = static_cast<sdk::ads::LocalBannerView&>(*banner);
  banner->Hide();
  banner->Destroy();
  ASSERT_TRUE(local.Destroyed());

  engine::Log::Capture log;
  EXPECT_NO_THROW({
    banner->Show();
    banner->SetPosition(AdPosition::Top);
    banner->SetPosition(10, 20);
    banner->LoadAd({});
  });
  EXPECT_TRUE(local.Hidden()) << "a refused Show leaves it hidden";
  EXPECT_FALSE(local.Loaded());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "banner view destroyed: cannot show",
                              "banner view destroyed: cannot move",
                              "banner view destroyed: cannot move",
                              "banner view destroyed: cannot load",
                          }));
}

}  // namespace
