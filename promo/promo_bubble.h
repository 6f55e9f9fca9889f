#pragma once
// The promotion bubble as the level screen and the boot loader reach it: the AdVisible on the
// catalogue loader's MoreGame object. Null when promotion is not present.
#include "promo/ad_visible.h"
#include "promo/load_ads.h"

namespace plankrun {

inline AdVisible* PromoBubble() {
  LoadAds* loader = LoadAds::Instance();
  if (!loader || !loader->MoreGame) return nullptr;
  return loader->MoreGame->GetComponent<AdVisible>();
}

}  // namespace plankrun
