#include "sdk/ads_local/ad_stage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "sdk/ads_local/local_ad_network.h"
#include "sdk/ads_local/local_banner_view.h"

namespace sdk::ads {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

const Vec4 kBannerColour{0.98f, 0.64f, 0.20f, 1};
const Vec4 kBannerIconColour{0.55f, 0.27f, 0.10f, 1};
const Vec4 kBackdropColour{0.07f, 0.09f, 0.17f, 1};
const Vec4 kCardColour{0.16f, 0.34f, 0.52f, 1};
const Vec4 kPillarColour{0.93f, 0.86f, 0.72f, 1};
const Vec4 kPlankColour{0.72f, 0.45f, 0.22f, 1};
const Vec4 kCloseColour{0.0f, 0.0f, 0.0f, 0.55f};
const Vec4 kTagColour{1.0f, 0.85f, 0.2f, 1};
// The creative's own layout, in canvas units: everything on it fits in this rectangle.
constexpr float kBannerWidth = 1080;
constexpr float kBannerHeight = 150;

SceneObject& Rect(engine::Runtime& rt, const char* name, SceneObject& parent, Vec2 anchorMin,
                  Vec2 anchorMax, Vec2 position, Vec2 size) {
  SceneObject& o = rt.CreateObject<engine::RectTransform>(name, &parent.GetTransform());
  auto* r = o.GetTransformAs<engine::RectTransform>();
  r->SetAnchors(anchorMin, anchorMax);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
  return o;
}

SceneObject& Panel(engine::Runtime& rt, const char* name, SceneObject& parent, Vec2 anchor,
                   Vec2 position, Vec2 size, Vec4 colour, bool catchesPointer = false) {
  SceneObject& o = Rect(rt, name, parent, anchor, anchor, position, size);
  auto& image = o.AddComponent<engine::Image>();
  image.color = colour;
  image.raycastTarget = catchesPointer;
  return o;
}

engine::TextLabel& Text(engine::Runtime& rt, const char* name, SceneObject& parent, Vec2 anchor,
                        Vec2 position, Vec2 size, const std::string& text, float fontSize,
                        Vec4 colour = Vec4(1)) {
  SceneObject& o = Rect(rt, name, parent, anchor, anchor, position, size);
  auto& label = o.AddComponent<engine::TextLabel>();
  label.fontSize = fontSize;
  label.alignment = engine::TextAlign::Center;
  label.color = colour;
  label.raycastTarget = false;
  label.SetText(text);
  return label;
}

SceneObject& CanvasUnder(engine::Runtime& rt, const char* name, SceneObject& parent,
                         int sortOrder) {
  SceneObject& o = rt.CreateObject<engine::RectTransform>(name, &parent.GetTransform());
  o.AddComponent<engine::Canvas>().sortOrder = sortOrder;
  return o;
}

void SetGameBlocked(engine::Runtime& rt, bool blocked) {
  if (auto* input = rt.GetSubsystem<engine::InputSystem>()) input->SetBlocked(blocked);
}

}  // namespace

void AdStage::OnUpdate() {
  const float dt = engine::Time::UnscaledDelta();
  if (network) network->Advance(dt);
  if (showing_) UpdateFullScreen(dt);
}

// After the main-thread queue: a banner appears on the frame its loaded event is handled.
void AdStage::OnLateUpdate() {
  UpdateBanner();
}

void AdStage::OnDestroy() {
  if (showing_) Resume(false);
}

void AdStage::BuildBanner() {
  engine::Runtime& rt = GetRuntime();
  SceneObject& canvas = CanvasUnder(rt, "AdBannerCanvas", Object(), kBannerSortOrder);
  bannerCanvas_ = &canvas;
  SceneObject& banner =
      Rect(rt, "AdBanner", canvas, {0, 0}, {0, 0}, {0, 0}, {kBannerWidth, kBannerHeight});
  banner.GetTransformAs<engine::RectTransform>()->SetPivot({0, 0});
  banner.AddComponent<engine::Image>().color = kBannerColour;
  auto& button = banner.AddComponent<engine::Button>();
  engine::Ref<AdStage> self(this);
  button.onClick.AddPersistentListener([self] {
    if (!self || !self->network) return;
    if (LocalBannerView* view = self->network->VisibleBanner()) view->Click();
  });
  Panel(rt, "AdBannerIcon", banner, {0, 0.5f}, {90, 0}, {110, 110}, kBannerIconColour);
  Text(rt, "AdBannerIconText", banner, {0, 0.5f}, {90, 0}, {110, 110}, "P", 72, kBannerColour);
  Text(rt, "AdBannerTitle", banner, {0.5f, 0.5f}, {60, 22}, {820, 60}, "PLANKRUN WORLDS", 46,
       kBannerIconColour);
  Text(rt, "AdBannerLine", banner, {0.5f, 0.5f}, {60, -30}, {820, 44},
       "Four skies to cross. New ones for your apples.", 30, Vec4(0.25f, 0.12f, 0.05f, 1));
  Panel(rt, "AdBannerTag", banner, {1, 1}, {-36, -22}, {56, 32}, kTagColour);
  Text(rt, "AdBannerTagText", banner, {1, 1}, {-36, -22}, {56, 32}, "Ad", 24, Vec4(0, 0, 0, 1));
  bannerCreative_ = &banner;
}

void AdStage::UpdateBanner() {
  const LocalBannerView* view = network ? network->VisibleBanner() : nullptr;
  if (view && !bannerCanvas_) BuildBanner();
  if (!bannerCanvas_) return;
  if (view != drawnBanner_ && view)
    engine::Trace::Event("ad_shown", {{"format", std::string_view("banner")}});
  drawnBanner_ = view;
  bannerCanvas_->SetActive(view != nullptr);
  if (!view) return;
  const auto* canvas = bannerCanvas_->GetComponent<engine::Canvas>();
  const float scale = canvas->ScaleFactor();
  const float left = view->PixelLeft();
  const float bottom = view->PixelBottom();
  // A resized window changes the banner's size and the canvas scale, not only its place.
  const engine::Vec4 box(left, bottom, view->GetWidthInPixels(), view->GetHeightInPixels());
  if (box == drawnBox_ && scale == drawnScale_) return;
  drawnBox_ = box;
  drawnScale_ = scale;
  auto* rect = bannerCreative_->GetTransformAs<engine::RectTransform>();
  // The creative's layout is scaled until it fits both the banner's width and its height, then
  // stretched over the rest, so its text and icon stay inside a banner of any shape.
  const Vec2 size = Vec2(box.z, box.w) / scale;
  const float fit = std::min(size.x / kBannerWidth, size.y / kBannerHeight);
  rect->SetLocalScale(engine::Vec3(fit, fit, 1));
  rect->SetSizeDelta(size / fit);
  rect->SetAnchoredPosition(Vec2(left, bottom) / scale);
}

void AdStage::Present(FullScreenShow show) {
  show_ = std::move(show);
  showing_ = true;
  elapsed_ = 0;
  earned_ = false;
  // The ad covers the game as on a phone: its time stops and it gets no input.
  savedTimeScale_ = GetRuntime().GetTime().scale;
  GetRuntime().SetTimeScale(0);
  SetGameBlocked(GetRuntime(), true);
  BuildFullScreen();
  engine::Trace::Event("ad_shown", {{"format", std::string_view(show_.format)}});
  if (network) network->Raise(show_.format, "opening", 0, show_.fireOpening);
}

void AdStage::BuildFullScreen() {
  engine::Runtime& rt = GetRuntime();
  SceneObject& canvas = CanvasUnder(rt, "AdFullScreenCanvas", Object(), kFullScreenSortOrder);
  fullScreen_ = &canvas;
  // The backdrop catches every press, so nothing behind the ad is clicked.
  SceneObject& backdrop = Rect(rt, "AdCreative", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  backdrop.AddComponent<engine::Image>().color = kBackdropColour;

  Panel(rt, "AdCard", canvas, {0.5f, 0.5f}, {0, 80}, {900, 1100}, kCardColour);
  Text(rt, "AdTitle", canvas, {0.5f, 0.5f}, {0, 520}, {900, 120}, "PLANKRUN", 110);
  Text(rt, "AdLine", canvas, {0.5f, 0.5f}, {0, 420}, {860, 60},
       show_.rewarded ? "Watch to the end to continue your run" : "Grow it. Drop it. Cross it.",
       40);
  // Three pillars and a plank across the first gap.
  const float pillarX[] = {-300, 0, 300};
  const float pillarH[] = {420, 520, 360};
  for (int i = 0; i < 3; ++i)
    Panel(rt, "AdPillar", canvas, {0.5f, 0.5f}, {pillarX[i], -420 + pillarH[i] / 2},
          {120, pillarH[i]}, kPillarColour);
  Panel(rt, "AdPlank", canvas, {0.5f, 0.5f}, {-150, -420 + pillarH[0] + 10}, {300, 20},
        kPlankColour);
  Text(rt, "AdOffer", canvas, {0.5f, 0.5f}, {0, -600}, {860, 60},
       "New worlds await in the level selection", 36, kTagColour);
  // Wide enough for "Reward earned", clear of the screen edge.
  countdown_ = &Text(rt, "AdCountdown", canvas, {0, 1}, {230, -90}, {400, 80}, "", 44);
  Panel(rt, "AdTag", canvas, {0, 0}, {80, 60}, {90, 46}, kTagColour);
  Text(rt, "AdTagText", canvas, {0, 0}, {80, 60}, {90, 46}, "Ad", 32, Vec4(0, 0, 0, 1));

  SceneObject& close =
      Panel(rt, "AdClose", canvas, {1, 1}, {-90, -90}, {120, 120}, kCloseColour, true);
  Text(rt, "AdCloseText", close, {0.5f, 0.5f}, {0, 0}, {120, 120}, "X", 64);
  engine::Ref<AdStage> self(this);
  close.AddComponent<engine::Button>().onClick.AddPersistentListener([self] {
    if (self) self->CloseFullScreen();
  });
  closeControl_ = &close;
  // A rewarded ad may be cut short at any time; an interstitial shows its close after a while.
  close.SetActive(show_.rewarded);
}

void AdStage::UpdateFullScreen(float dt) {
  elapsed_ += dt;
  const LocalAdSettings& s = network->Settings();
  if (show_.rewarded) {
    const float left = s.rewardedSeconds - elapsed_;
    if (left <= 0 && !earned_) {
      earned_ = true;
      network->Raise(show_.format, "user_earned_reward", 0, show_.fireReward);
    }
    if (countdown_)
      countdown_->SetText(earned_
                              ? "Reward earned"
                              : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
    if (earned_ && s.closesItself) CloseFullScreen();
    return;
  }
  if (closeControl_ && elapsed_ >= s.interstitialCloseAfter) closeControl_->SetActive(true);
  if (countdown_ && !(closeControl_ && closeControl_->ActiveSelf()))
    countdown_->SetText(
        std::to_string(static_cast<int>(std::ceil(s.interstitialCloseAfter - elapsed_))));
  else if (countdown_)
    countdown_->SetText("");
  if (s.closesItself && elapsed_ >= s.interstitialSeconds) CloseFullScreen();
}

void AdStage::CloseFullScreen() {
  if (!showing_) return;
  if (network) network->Raise(show_.format, "closed", 0, show_.fireClosed);
  Resume(true);
}

void AdStage::Resume(bool removeCreative) {
  showing_ = false;
  if (removeCreative && fullScreen_) GetRuntime().Destroy(*fullScreen_);
  fullScreen_.Reset();
  closeControl_.Reset();
  countdown_.Reset();
  GetRuntime().SetTimeScale(savedTimeScale_);
  SetGameBlocked(GetRuntime(), false);
}

}  // namespace sdk::ads
