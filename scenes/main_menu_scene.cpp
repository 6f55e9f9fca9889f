#include "scenes/main_menu_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "game/back_key.h"
#include "menus/fps_meter.h"
#include "menus/main_menu_ui_handler.h"
#include "menus/music_automation.h"
#include "menus/transparent_btn_handler.h"
#include "scenes/level_selection_scene.h"
#include "scenes/menu_backdrop.h"
#include "scenes/menu_music.h"
#include "scenes/services.h"
#include "widgets/menu_sprites.h"
#include "widgets/menu_widgets.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kButtonColour{0.95f, 0.62f, 0.18f, 1};
constexpr Vec4 kMenuSoftText{0.88f, 0.91f, 0.98f, 1};
constexpr Vec4 kSubtitleBandColour{0.05f, 0.07f, 0.16f, 0.5f};

// One settings row: its name on the left, the switch on the right.
engine::Image& ToggleRow(engine::Runtime& rt, SceneObject& panel, const char* name,
                         const char* caption, float y, MainMenuUIHandler& menu,
                         void (MainMenuUIHandler::*toggle)()) {
  ui::Label(rt, (std::string(name) + "Label").c_str(), panel, {0.5f, 1.0f}, {-110, y}, {440, 100},
            caption, 54, engine::TextAlign::Left);
  SceneObject& button = ui::Rect(rt, name, panel, {0.5f, 1.0f}, {230, y}, {160, 88});
  auto& image = button.AddComponent<engine::Image>();
  image.sprite = menu.toggleOn;
  button.AddComponent<engine::Button>().onClick.AddPersistentListener(
      [m = engine::Ref<MainMenuUIHandler>(menu), toggle] {
        if (!m) return;
        m->ButtonClickSound();
        (m.Get()->*toggle)();
      });
  return image;
}

}  // namespace

void BuildMainMenuScene(engine::Runtime& rt) {
  MenuBackdrop backdrop = BuildMenuBackdrop(rt);

  SceneObject& music = rt.CreateObject("MenuMusic");
  auto& musicSource = music.AddComponent<engine::AudioSource>();
  musicSource.volume = 0.45f;
  auto& automation = music.AddComponent<MusicAutomation>();
  automation.audioSource = &musicSource;
  automation.audioClips = MenuMusicClips();
  auto& clickSource = rt.CreateObject("ClickSound").AddComponent<engine::AudioSource>();
  clickSource.clip = engine::synth::ButtonClick();
  clickSource.volume = 0.8f;

  EnsureServices(rt);  // already there unless this scene is the first one

  SceneObject& handlerObject = rt.CreateObject("MainMenuUIHandler");
  auto& menu = handlerObject.AddComponent<MainMenuUIHandler>();
  menu.environments = backdrop.environments;
  menu.gameGraphicsHandlerScript = backdrop.graphics;
  menu.audioSourceMusic = &musicSource;
  menu.audioSourceSound = &clickSource;
  menu.toggleOn = ToggleOnSprite();
  menu.toggleOff = ToggleOffSprite();
  handlerObject.AddComponent<BackKey>();  // back on the main menu quits, as on a phone

  SceneObject& canvas = ui::Canvas(rt, "MainMenuCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();

  // Drawn first, so every other control sits on top of it.
  SceneObject& tap = ui::Rect(rt, "TransparentBtn", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  tap.GetTransformAs<engine::RectTransform>()->Stretch();
  tap.AddComponent<engine::Image>().color = Vec4(0);
  tap.AddComponent<TransparentBtnHandler>().mmuih = &menu;

  ui::Label(rt, "BestScoreTitle", canvas, {0.0f, 1.0f}, {190, -80}, {320, 70}, "BEST", 44,
            engine::TextAlign::Left, kMenuSoftText);
  menu.bestScore = &ui::Label(rt, "BestScore", canvas, {0.0f, 1.0f}, {190, -150}, {320, 90}, "0",
                              80, engine::TextAlign::Left);
  ui::AppleIcon(rt, canvas, {1.0f, 1.0f}, {-230, -115}, 90);
  menu.appleCountTxt = &ui::Label(rt, "AppleCount", canvas, {1.0f, 1.0f}, {-110, -115}, {180, 90},
                                  "0", 64, engine::TextAlign::Left);

  ui::Label(rt, "Title", canvas, {0.5f, 1.0f}, {0, -400}, {1000, 200}, "<b>PLANKRUN</b>", 150);
  // A dim band under the subtitle: the pale text vanishes against a bright world (Frost Peaks).
  SceneObject& band = ui::Panel(rt, "SubtitleBand", canvas, {0.5f, 1.0f}, {0, -530}, {720, 84},
                                kSubtitleBandColour);
  band.GetComponent<engine::Image>()->sprite = RoundedSprite(720, 84);
  band.GetComponent<engine::Image>()->raycastTarget = false;  // a tap there still plays
  ui::Label(rt, "Subtitle", canvas, {0.5f, 1.0f}, {0, -530}, {1000, 80},
            "grow the plank, cross the gap", 46, engine::TextAlign::Center, kMenuSoftText);

  SceneObject& settings =
      ui::Panel(rt, "Settings", canvas, {0.5f, 0.0f}, {0, 820}, {760, 400}, ui::kMenuPanelColour);
  settings.GetComponent<engine::Image>()->sprite = RoundedSprite(760, 400);
  menu.musicBtn =
      &ToggleRow(rt, settings, "MusicToggle", "Music", -75, menu, &MainMenuUIHandler::MusicToggle);
  menu.soundBtn =
      &ToggleRow(rt, settings, "SoundToggle", "Sound", -200, menu, &MainMenuUIHandler::SoundToggle);
  menu.graphicsBtn = &ToggleRow(rt, settings, "GraphicsSettingToggle", "High graphics", -325, menu,
                                &MainMenuUIHandler::GraphicsSettingToggle);

  ui::TextButton(rt, "SceneChangerBtn", canvas, {0.5f, 0.0f}, {0, 500}, {560, 140}, kButtonColour,
                 "<b>Levels</b>", 68, [m = engine::Ref<MainMenuUIHandler>(menu)] {
                   if (!m) return;
                   m->ButtonClickSound();
                   m->SceneChangerBtn(kLevelSelectionSceneName);
                 });
  ui::Label(rt, "TapToPlay", canvas, {0.5f, 0.0f}, {0, 260}, {1000, 110}, "<b>tap to play</b>", 76);

  SceneObject& fpsLabel = ui::Rect(rt, "FpsLabel", canvas, {0.0f, 0.0f}, {130, 40}, {240, 50});
  auto& fpsText = fpsLabel.AddComponent<engine::TextLabel>();
  fpsText.fontSize = 32;
  fpsText.raycastTarget = false;
  auto& fps = rt.CreateObject("FPSMeter").AddComponent<FPSMeter>();
  fps.fpsMeter = &fpsText;
  fps.showFpsMeter = false;  // a tool for us, not for players
}

}  // namespace plankrun
