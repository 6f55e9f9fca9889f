#include "scenes/toolkit_gallery_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "promo/load_ads.h"
#include "scenes/environment.h"
#include "toolkit/scrolling_menu.h"
#include "toolkit/tween_fx.h"
#include "widgets/menu_sprites.h"
#include "widgets/menu_widgets.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {

using engine::Ease;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr Vec4 kBackground{0.08f, 0.09f, 0.15f, 1};
constexpr Vec4 kButtonColour{0.22f, 0.42f, 0.78f, 1};
constexpr Vec4 kArrowColour{1, 1, 1, 0.85f};
constexpr Vec4 kSampleColour{0.98f, 0.72f, 0.25f, 1};
constexpr Vec4 kRowColour{0.45f, 0.85f, 0.6f, 1};
constexpr Vec2 kPictureSize{760, 420};
constexpr float kPageGap = 120;  // with the picture's width, one page fills the 1000 wide menu
constexpr int kRowCount = 5;

// The environment's sky over its ground, with three pillars in its colours.
engine::SpritePtr EnvironmentPicture(const Environment& env) {
  constexpr int w = 190, h = 105;
  const engine::SkyboxMaterial sky = env.skybox ? *env.skybox : engine::SkyboxMaterial{};
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(w * h * 4));
  const int horizon = h * 2 / 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Vec3 c;
      if (y < horizon) {
        const float f = std::pow(static_cast<float>(y) / horizon, 1.5f);
        c = glm::mix(sky.zenithColour, sky.horizonColour, f);
      } else {
        c = sky.groundColour;
      }
      const int column = x % 64;
      const int top = horizon - 10 - (x / 64) * 8;
      if (column >= 24 && column < 40 && y >= top) c = Vec3(env.pillarColour);
      if (column >= 24 && column < 40 && y >= top && y < top + 3) c = Vec3(env.pillarTopColour);
      for (int k = 0; k < 3; ++k)
        rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255)));
      rgba.push_back(255);
    }
  return engine::Sprite::Create(std::make_shared<engine::Texture>(w, h, std::move(rgba)));
}

// Answers the free-value tween of GetValue by fading the sample.
class SampleAlpha : public engine::Component {
 public:
  void SetAlpha(float alpha) {
    if (auto* image = Object().GetComponent<engine::Image>()) image->color.a = alpha;
  }
  const engine::MessageTable* Messages() const override {
    static const engine::MessageTable table =
        engine::MessageTable::For<SampleAlpha>().Add("SetAlpha", &SampleAlpha::SetAlpha);
    return &table;
  }
};

// The gallery is a makers' scene: the promotion bubble would float over the page dots. Its canvas
// is kept off while the gallery is loaded, whenever the bubble comes, and given back after.
class PromotionOff : public engine::Component {
 public:
  void OnEnable() override {
    LoadAds* promotion = LoadAds::Instance();
    if (!promotion || !promotion->MoreGame) return;
    if (engine::Canvas* canvas = engine::Canvas::Of(*promotion->MoreGame)) {
      canvas_ = engine::Ref<engine::Canvas>(canvas);
      canvas->SetEnabled(false);
    }
  }
  void OnDisable() override {
    if (canvas_) canvas_->SetEnabled(true);
    canvas_.Reset();
  }

 private:
  engine::Ref<engine::Canvas> canvas_;
};

// Puts `object` at its resting place: an anchored position, which means the same on any screen.
// Returns the local position that gives, the one the effects move from and back to.
Vec3 Rest(SceneObject& object, Vec2 anchored) {
  auto* rect = object.GetTransformAs<engine::RectTransform>();
  rect->SetAnchoredPosition(anchored);
  const Vec3 local(Vec2(rect->LocalPosition()), 0);
  rect->SetLocalPosition(local);
  return local;
}

// What the effect buttons play on, and how each one puts it back first.
struct Stage {
  engine::Ref<TweenFX> fx;
  engine::Ref<SceneObject> sample;
  engine::Ref<SceneObject> marker;  // the line MoveAlongXxis and MoveAlongYxis follow
  ObjectList row;
  // Recorded at the build as anchored positions: the canvas is still 0 x 0 then, and is laid out
  // on the screen only at its creation, so local positions taken at the build would be wrong.
  Vec2 sampleRest{0};
  std::vector<Vec2> rowRest;
  // The local positions of the resting places on the screen as laid out, set by each Reset.
  Vec3 samplePos{0};
  std::vector<Vec3> rowPos;

  bool Reset() {
    if (!fx || !sample) return false;
    fx->StopAllRoutines();
    engine::Tween::StopAll(*sample);
    samplePos = Rest(*sample, sampleRest);
    sample->GetTransform().SetLocalScale(Vec3(1));
    sample->GetTransform().SetLocalRotation(engine::kIdentityRotation);
    sample->GetComponent<engine::Image>()->color = kSampleColour;
    rowPos.clear();
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (!row[i]) return false;
      engine::Tween::StopAll(*row[i]);
      rowPos.push_back(Rest(*row[i], rowRest[i]));
      row[i]->GetTransform().SetLocalScale(Vec3(1));
    }
    return true;
  }
};

struct Effect {
  const char* name;
  std::function<void(Stage&)> play;
};

std::vector<Effect> Effects() {
  auto start = [](Stage& s, engine::Routine r) { s.fx->StartRoutine(std::move(r)); };
  return {
      {"Move",
       [start](Stage& s) {
         const Vec2 p(s.samplePos);
         start(s, TweenFX::Move(*s.sample, p - Vec2(300, 0), p, 0.6f, Ease::OutBack, nullptr));
       }},
      {"MoveBy",
       [start](Stage& s) {
         start(s, TweenFX::MoveBy(*s.sample, {200, 0}, 0.5f, Ease::InOutQuad, nullptr));
       }},
      {"MoveAlongXxis",
       [](Stage& s) {
         TweenFX::MoveAlongXxis(*s.sample, s.marker->GetTransform(), -300, 300, 0.8f,
                                Ease::InOutSine, nullptr);
       }},
      {"MoveAlongYxis",
       [](Stage& s) {
         TweenFX::MoveAlongYxis(*s.sample, s.marker->GetTransform(), s.samplePos.y + 120,
                                s.samplePos.y - 60, 0.6f, Ease::OutBounce, nullptr);
       }},
      {"ScaleTo",
       [](Stage& s) { TweenFX::ScaleTo(*s.sample, 0.2f, 1, 0.6f, Ease::OutElastic, nullptr); }},
      {"ScaleYTo",
       [](Stage& s) { TweenFX::ScaleYTo(*s.sample, 0, 1, 0.5f, Ease::OutBack, nullptr); }},
      {"Pulse", [start](Stage& s) { start(s, TweenFX::Pulse(*s.sample, 1, 0.15f, nullptr)); }},
      {"FlipImage",
       [start](Stage& s) {
         auto image = engine::Ref<engine::Image>(s.sample->GetComponent<engine::Image>());
         start(s, TweenFX::FlipImage(
                      *s.sample, 1.2f,
                      [image](int i) {
                        if (image) image->color = i % 2 == 0 ? kRowColour : kSampleColour;
                      },
                      3, 1.2f, nullptr));
       }},
      {"RippleScaleAnimate",
       [start](Stage& s) {
         start(s, TweenFX::RippleScaleAnimate(true, s.row, kRowCount / 2, Ease::OutBack, true,
                                              nullptr));
       }},
      {"GetValue",
       [](Stage& s) {
         TweenFX::GetValue(*s.sample, 1, 0.1f, Ease::InOutSine, 0.8f, "SetAlpha", nullptr);
       }},
      {"PunchRotation",
       [](Stage& s) {
         TweenFX::PunchRotation(*s.sample, {0, 0, 30}, 0.8f);
       }},
      {"SimpleValueChange",
       [start](Stage& s) {
         engine::Ref<SceneObject> sample = s.sample;
         start(s, TweenFX::SimpleValueChange(
                      0, 360, 1,
                      [sample](float degrees) {
                        if (sample) sample->GetTransform().SetLocalEulerAngles({0, 0, degrees});
                      },
                      nullptr));
       }},
      {"SinScaleY", [start](Stage& s) { start(s, TweenFX::SinScaleY(*s.sample, 1.2f, nullptr)); }},
      {"FadeAlpha",
       [start](Stage& s) { start(s, TweenFX::FadeAlpha(*s.sample, 0.1f, 0.8f, nullptr)); }},
      {"FadeAlphaInOut",
       [start](Stage& s) {
         start(s, TweenFX::FadeAlphaInOut(*s.sample->GetComponent<engine::Image>(), 1.2f, false,
                                          0.5f, nullptr, nullptr));
       }},
      {"PopInPopOut",
       [start](Stage& s) {
         start(s,
               TweenFX::PopInPopOut(s.sample->GetTransform(), 0.6f, 0, 180, true, 0.4f, nullptr));
       }},
      {"AxisPulse",
       [start](Stage& s) {
         start(s, TweenFX::AxisPulse(*s.sample, {1, 1, 0}, 60, 0.4f, nullptr));
       }},
      {"XInOutStackAnimation",
       [start](Stage& s) {
         start(s, s.fx->XInOutStackAnimation(s.row, s.rowPos, 700, true, true));
       }},
  };
}

void BuildPictureMenu(engine::Runtime& rt, SceneObject& canvas) {
  SceneObject& menuObj = ui::Rect(rt, "PictureMenu", canvas, {0.5f, 1.0f}, {0, -420}, {1000, 440});
  SceneObject& root = ui::Rect(rt, "PageRoot", menuObj, {0.5f, 0.5f}, {0, 0}, {0, 0});
  SceneObject& dots = ui::Rect(rt, "PageDots", canvas, {0.5f, 1.0f}, {0, -680}, {300, 40});
  auto& menu = menuObj.AddComponent<ScrollingMenu>();
  menu.PageRootT = root;
  menu.DotRootT = dots;
  menu.PageGap = kPageGap;
  menu.itemTemplate = {"Picture", [](engine::Runtime& r) -> SceneObject& {
                         SceneObject& o = r.CreateObject<engine::RectTransform>("Picture");
                         o.GetTransformAs<engine::RectTransform>()->SetSizeDelta(kPictureSize);
                         o.AddComponent<engine::Image>();
                         return o;
                       }};
  menu.dotTemplate = {"Dot", [](engine::Runtime& r) -> SceneObject& {
                        SceneObject& o = r.CreateObject<engine::RectTransform>("Dot");
                        o.GetTransformAs<engine::RectTransform>()->SetSizeDelta({28, 28});
                        auto& image = o.AddComponent<engine::Image>();
                        image.sprite = RoundedSprite(28, 28);
                        image.raycastTarget = false;
                        return o;
                      }};
  const engine::Ref<ScrollingMenu> ref(menu);
  menu.ButtonScrollLeft =
      &ui::TextButton(rt, "GotoPreviousPage", canvas, {0.0f, 1.0f}, {60, -420}, {90, 200},
                      kArrowColour, "<color=#1a1f33><b>\u25C0</b></color>", 70,
                      [ref] {
                        if (ref) ref->GotoPreviousPage();
                      })
           .Object();
  menu.ButtonScrollRight =
      &ui::TextButton(rt, "GotoNextPage", canvas, {1.0f, 1.0f}, {-60, -420}, {90, 200},
                      kArrowColour, "<color=#1a1f33><b>\u25B6</b></color>", 70,
                      [ref] {
                        if (ref) ref->GotoNextPage();
                      })
           .Object();
  menu.Display(
      kEnvironmentCount, 0,
      [ref, &rt] {
        if (!ref) return;
        const auto& items = ref->GetItemList();
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (!items[i]) continue;
          const Environment& env = GetEnvironment(static_cast<int>(i));
          items[i]->GetComponent<engine::Image>()->sprite = EnvironmentPicture(env);
          ui::Label(rt, "PictureName", *items[i], {0.5f, 0.0f}, {0, 50}, {700, 80},
                    "<b>" + env.name + "</b>", 54);
        }
        // The menu leaves the dots where they were made: line them up.
        const auto& dotImages = ref->PageDotImageList();
        for (std::size_t i = 0; i < dotImages.size(); ++i)
          if (dotImages[i])
            dotImages[i]->Object().GetTransform().SetLocalPosition(
                {(static_cast<float>(i) - (dotImages.size() - 1) * 0.5f) * 50, 0, 0});
      },
      nullptr);
}

}  // namespace

void BuildToolkitGalleryScene(engine::Runtime& rt) {
  SceneObject& canvas = ui::Canvas(rt, "ToolkitGalleryCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();
  SceneObject& backdrop =
      ui::Panel(rt, "Backdrop", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackground);
  backdrop.GetTransformAs<engine::RectTransform>()->Stretch();
  backdrop.GetComponent<engine::Image>()->raycastTarget = false;
  ui::Label(rt, "GalleryTitle", canvas, {0.5f, 1.0f}, {0, -110}, {1000, 100},
            "<b>TOOLKIT GALLERY</b>", 60, engine::TextAlign::Center, {0.88f, 0.91f, 0.98f, 1});

  canvas.AddComponent<PromotionOff>();
  BuildPictureMenu(rt, canvas);

  auto stage = std::make_shared<Stage>();
  stage->fx = rt.CreateObject("Effects").AddComponent<TweenFX>();
  SceneObject& sample =
      ui::Panel(rt, "Sample", canvas, {0.5f, 1.0f}, {0, -900}, {200, 200}, kSampleColour);
  sample.GetComponent<engine::Image>()->sprite = RoundedSprite(200, 200);
  sample.GetComponent<engine::Image>()->raycastTarget = false;
  sample.AddComponent<SampleAlpha>();
  stage->sample = sample;
  stage->sampleRest = sample.GetTransformAs<engine::RectTransform>()->AnchoredPosition();
  stage->marker = ui::Rect(rt, "MoveLine", canvas, {0.5f, 1.0f}, {0, -900}, {0, 0});
  for (int i = 0; i < kRowCount; ++i) {
    SceneObject& cell = ui::Panel(rt, ("RowCell" + std::to_string(i)).c_str(), canvas, {0.5f, 1.0f},
                                  {(i - kRowCount / 2) * 130.0f, -1130}, {100, 100}, kRowColour);
    cell.GetComponent<engine::Image>()->sprite = RoundedSprite(100, 100);
    cell.GetComponent<engine::Image>()->raycastTarget = false;
    stage->row.emplace_back(cell);
    stage->rowRest.push_back(cell.GetTransformAs<engine::RectTransform>()->AnchoredPosition());
  }

  const std::vector<Effect> effects = Effects();
  constexpr int kColumns = 3;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns;
    const int line = static_cast<int>(i) / kColumns;
    ui::TextButton(rt, effects[i].name, canvas, {0.5f, 1.0f},
                   {(col - 1) * 345.0f, -1290.0f - line * 105.0f}, {330, 90}, kButtonColour,
                   effects[i].name, 28, [stage, play = effects[i].play] {
                     if (stage->Reset()) play(*stage);
                   });
  }
}

}  // namespace plankrun
