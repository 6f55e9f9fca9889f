#pragma once
// Fetches the promotion catalogue at start, then the two pictures of each record, one request at
// a time; shows the bubble once the last record is complete, and fills the list on first use.
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/net/http_settings.h"
#include "engine/ui/sprite.h"
#include "promo/ad_scroller.h"
#include "promo/ads_data.h"
#include "promo/ads_info.h"
#include "promo/promo_utils.h"
#include "toolkit/singleton.h"

namespace plankrun {

class LoadAds : public Singleton<LoadAds> {
 public:
  static constexpr float kBubbleDelaySeconds = 2.0f;
  static constexpr const char* kCatalogueFailed = "----------- Error Occurred ----------";

  AdInfoRoot adInfoRoot;
  std::vector<AdsData> adRoot;
  int downloadCount = 0;
  // Empty: promotion is off and nothing is fetched.
  std::string AdJsonUrl;
  // The bubble opens the list instead of one game.
  bool AdScroller = false;
  engine::SpritePtr MoreGameImg;
  engine::Ref<plankrun::AdScroller> AdScrollObj;
  engine::SpritePtr defaultImg;
  std::string defaultGameName;
  std::string defaultUrl;
  // The bubble's object, carrying AdVisible.
  engine::Ref<engine::SceneObject> MoreGame;
  engine::HttpSettings catalogueLimits = PromoUtils::CatalogueLimits();
  engine::HttpSettings imageLimits = PromoUtils::ImageLimits();

  void OnStart() override;
  // Shows the bubble 2 s from now, whatever the download has reached.
  void AdStartAfterFewSecond();
  // Builds and fills the list the first time, then shows it.
  void OpenMoreGameScroll();

 private:
  void OnCatalogue(AdInfoRoot response, bool success);
  // Leaves out what passes the catalogue limits of PromoUtils, with a line for each.
  void KeepWithinLimits();
  // Whether pictures of `bytes` more still fit the decoded total; if not, the rest is left out.
  bool Fits(std::size_t bytes);
  void DownloadImages();
  void OnBubble(engine::SpritePtr sprite);
  void OnGame(engine::SpritePtr sprite);
  engine::Routine VisibleAdSpot();
  void ImgAndUrlLink();
  void ShowBubble();

  bool loaded = false;
  engine::SpritePtr bubbleSprite;  // the current record's bubble picture, until its game one comes
  std::size_t decodedBytes = 0;    // the pictures of the finished records
};

}  // namespace plankrun
