#pragma once
// The local ad network's main-thread side: it moves the network's clock each frame, draws the
// visible banner and runs a full-screen ad (pausing the game behind it). It lives on an object
// of its own that survives scene loads.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class TextLabel;
}

namespace sdk::ads {

class LocalAdNetwork;
class LocalBannerView;

struct FullScreenShow {
  const char* format = "interstitial";
  bool rewarded = false;
  // Run on the network's thread.
  std::function<void()> fireOpening;
  std::function<void()> fireClosed;
  std::function<void()> fireReward;
};

class AdStage : public engine::Component {
 public:
  static constexpr int kBannerSortOrder = 1000;  // over every game canvas
  static constexpr int kFullScreenSortOrder = 1001;

  LocalAdNetwork* network = nullptr;

  bool Showing() const { return showing_; }
  void Present(FullScreenShow show);
  // The close control: ends the full-screen ad (a rewarded one earns nothing if cut short).
  void CloseFullScreen();

  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void UpdateBanner();
  void UpdateFullScreen(float dt);
  void BuildBanner();
  void BuildFullScreen();
  void Resume(bool removeCreative);

  engine::Ref<engine::SceneObject> bannerCanvas_;
  engine::Ref<engine::SceneObject> bannerCreative_;
  const LocalBannerView* drawnBanner_ = nullptr;
  engine::Vec4 drawnBox_{-1};  // left, bottom, width, height in pixels
  float drawnScale_ = -1;

  bool showing_ = false;
  FullScreenShow show_;
  float elapsed_ = 0;
  bool earned_ = false;
  float savedTimeScale_ = 1;
  engine::Ref<engine::SceneObject> fullScreen_;
  engine::Ref<engine::SceneObject> closeControl_;
  engine::Ref<engine::TextLabel> countdown_;
};

}  // namespace sdk::ads
