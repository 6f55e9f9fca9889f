#include "scenes/level_selection_scene.h"

#include "analytics/analytics_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "game/back_key.h"
#include "game/background_music.h"
#include "menus/level_selection_ui_handler.h"
#include "scenes/main_menu_scene.h"
#include "scenes/menu_backdrop.h"
#include "scenes/services.h"
#include "widgets/menu_sprites.h"
#include "widgets/menu_widgets.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kPlayColour{0.30f, 0.78f, 0.40f, 1};
constexpr Vec4 kBuyColour{0.95f, 0.62f, 0.18f, 1};
constexpr Vec4 kArrowColour{1, 1, 1, 0.85f};
constexpr Vec4 kBackColour{0.05f, 0.06f, 0.12f, 0.6f};

}  // namespace

void BuildLevelSelectionScene(engine::Runtime& rt) {
  MenuBackdrop backdrop = BuildMenuBackdrop(rt);

  SceneObject& music = rt.CreateObject("MenuMusic");
  auto& musicSource = music.AddComponent<engine::AudioSource>();
  musicSource.volume = 0.45f;
  music.AddComponent<BackgroundMusic>().track = BackgroundMusic::Track::Menu;
  auto& clickSource = rt.CreateObject("ClickSound").AddComponent<engine::AudioSource>();
  clickSource.clip = engine::synth::ButtonClick();
  clickSource.volume = 0.8f;

  EnsureServices(rt);  // already there unless this scene is the first one

  auto& screen = rt.CreateObject("LevelSelectionUIHandler").AddComponent<LevelSelectionUIHandler>();
  screen.environments = backdrop.environments;
  for (int i = 0; i < kEnvironmentCount; ++i) screen.levelName.push_back(GetEnvironment(i).name);
  screen.minLevelIndex = 0;
  screen.maxLevelIndex = kEnvironmentCount - 1;
  screen.audioSourceMusic = &musicSource;
  screen.audioSourceSound = &clickSource;
  const engine::Ref<LevelSelectionUIHandler> handler(screen);
  // Every control clicks first, then does its job.
  auto bind = [handler](auto action) {
    return [handler, action] {
      if (!handler) return;
      handler->ButtonClickSound();
      action(*handler);
    };
  };

  SceneObject& canvas = ui::Canvas(rt, "LevelSelectionCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();

  auto backToMenu = bind([](LevelSelectionUIHandler& h) { h.LoadOtherScene(kMainMenuBuildIndex); });
  ui::TextButton(rt, "LoadOtherScene", canvas, {0.0f, 1.0f}, {150, -115}, {220, 110}, kBackColour,
                 "<b>\u25C0 Menu</b>", 48, backToMenu);
  // Back does what the screen's back control does.
  screen.Object().AddComponent<BackKey>().action = backToMenu;
  ui::AppleIcon(rt, canvas, {1.0f, 1.0f}, {-230, -115}, 90);
  screen.appleCountTxt = &ui::Label(rt, "AppleCount", canvas, {1.0f, 1.0f}, {-110, -115}, {180, 90},
                                    "0", 64, engine::TextAlign::Left);

  ui::Label(rt, "ChooseTitle", canvas, {0.5f, 1.0f}, {0, -330}, {1000, 100}, "CHOOSE A WORLD", 56,
            engine::TextAlign::Center, {0.88f, 0.91f, 0.98f, 1});
  SceneObject& namePlate =
      ui::Panel(rt, "NamePlate", canvas, {0.5f, 1.0f}, {0, -470}, {760, 160}, ui::kMenuPanelColour);
  namePlate.GetComponent<engine::Image>()->sprite = RoundedSprite(760, 160);
  screen.levelNameTxt =
      &ui::Label(rt, "LevelName", namePlate, {0.5f, 0.5f}, {0, 0}, {740, 150}, "", 76);

  screen.leftBtn =
      &ui::TextButton(rt, "LevelChangerBtnLeft", canvas, {0.0f, 0.5f}, {110, 0}, {150, 220},
                      kArrowColour, "<color=#1a1f33><b>\u25C0</b></color>", 90,
                      bind([](LevelSelectionUIHandler& h) { h.LevelChangerBtn("Left"); }));
  screen.rightBtn =
      &ui::TextButton(rt, "LevelChangerBtnRight", canvas, {1.0f, 0.5f}, {-110, 0}, {150, 220},
                      kArrowColour, "<color=#1a1f33><b>\u25B6</b></color>", 90,
                      bind([](LevelSelectionUIHandler& h) { h.LevelChangerBtn("Right"); }));

  engine::Button& play =
      ui::TextButton(rt, "PlayBtn", canvas, {0.5f, 0.0f}, {0, 360}, {600, 170}, kPlayColour,
                     "<b>Play</b>", 84, bind([](LevelSelectionUIHandler& h) { h.PlayBtn(); }));
  // The one design event of the game: a Play press, whatever the level.
  play.onClick.AddPersistentListener([] {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->PlayBtnClicked();
  });
  screen.playBtn = &play.Object();
  engine::Button& buy =
      ui::TextButton(rt, "BuyBtn", canvas, {0.5f, 0.0f}, {0, 360}, {600, 170}, kBuyColour, "", 0,
                     bind([](LevelSelectionUIHandler& h) { h.BuyBtn(); }));
  screen.buyBtn = &buy.Object();
  ui::Label(rt, "BuyText", buy.Object(), {0.5f, 0.5f}, {-150, 0}, {240, 150}, "<b>Buy</b>", 80);
  ui::AppleIcon(rt, buy.Object(), {0.5f, 0.5f}, {50, 0}, 80);
  screen.priceTag = &ui::Label(rt, "PriceTag", buy.Object(), {0.5f, 0.5f}, {190, 0}, {200, 150}, "",
                               76, engine::TextAlign::Left);
  buy.Object().SetActive(false);
  screen.shortfallTxt = &ui::Label(rt, "ShortfallText", canvas, {0.5f, 0.0f}, {0, 230}, {900, 70},
                                   "", 46, engine::TextAlign::Center, screen.shortPriceColour);
  screen.shortfallTxt->raycastTarget = false;
  screen.shortfallTxt->Object().SetActive(false);
}

}  // namespace plankrun
