#pragma once
// The desktop's ad network, installed as the ads SDK for as long as this object lives: every ad
// comes from the local network, and headless a full-screen ad ends by itself. The game and the
// tests install it the same way; it must go before the runtime, where the network's stage lives.
#include <memory>

#include "engine/core/runtime.h"
#include "sdk/ads_local/local_ad_network.h"

namespace plankrun {

class AdNetworkInstall {
 public:
  AdNetworkInstall(engine::Runtime& rt, sdk::ads::AdFill fill, bool headless) {
    sdk::ads::LocalAdSettings settings;
    settings.fill = fill;
    settings.closesItself = headless;
    sdk::ads::AdsSdk::Install(std::make_shared<sdk::ads::LocalAdNetwork>(rt, settings));
  }
  ~AdNetworkInstall() { sdk::ads::AdsSdk::Install(nullptr); }
  AdNetworkInstall(const AdNetworkInstall&) = delete;
  AdNetworkInstall& operator=(const AdNetworkInstall&) = delete;
};

}  // namespace plankrun
