#include "sdk/ads/ads_sdk.h"

#include "engine/core/runtime.h"

namespace sdk::ads {
namespace {
std::shared_ptr<AdsSdk>& Installed() {
  static std::shared_ptr<AdsSdk> sdk;
  return sdk;
}
}  // namespace

AdsSdk::AdsSdk(engine::Runtime& runtime)
    : mainLoop_(engine::MainThreadDispatcher::Of(runtime).GetPoster()) {}

AdsSdk* AdsSdk::Current() {
  return Installed().get();
}

std::shared_ptr<AdsSdk> AdsSdk::CurrentShared() {
  return Installed();
}

void AdsSdk::Install(std::shared_ptr<AdsSdk> sdk) {
  Installed() = std::move(sdk);
}

void AdsSdk::ExecuteInUpdate(std::function<void()> action) const {
  mainLoop_.Post(std::move(action));
}

}  // namespace sdk::ads
