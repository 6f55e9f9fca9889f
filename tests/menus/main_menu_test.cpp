// The main menu through its real scene: start-up, toggles, scene changes, music, the frame rate.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/post_process_volume.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "menus/fps_meter.h"
#include "menus/main_menu_ui_handler.h"
#include "menus/music_automation.h"
#include "menus/transparent_btn_handler.h"
#include "scenes/level_selection_scene.h"
#include "scenes/main_menu_scene.h"
#include "tests/menus/menu_fixture.h"

namespace plankrun {
namespace {

class MainMenuTest : public MenuTest {
 protected:
  MainMenuUIHandler& Menu() { return Find<MainMenuUIHandler>(); }
  bool FaceOn(std::string_view button) {
    return Named(button).GetComponent<engine::Image>()->sprite == Menu().toggleOn;
  }
  engine::AudioSource& MusicSource() { return *Menu().audioSourceMusic; }
  engine::AudioSource& ClickSource() { return *Menu().audioSourceSound; }
  // Which environment's scenery and particles are active, -1 for none; fails on two.
  int ShownEnvironment() {
    int shown = -1;
    for (int i = 0; i < 4; ++i) {
      const bool asset = Menu().environments.levelAsset[i]->ActiveSelf();
      EXPECT_EQ(asset, Menu().environments.particleSystemGO[i]->ActiveSelf()) << i;
      if (!asset) continue;
      EXPECT_EQ(shown, -1) << "two environments shown";
      shown = i;
    }
    return shown;
  }
  void Tap() { Named("TransparentBtn").GetComponent<TransparentBtnHandler>()->OnPointerClick(); }
};

TEST_F(MainMenuTest, FirstLaunchWritesTheDefaultsAndShowsTheFirstWorld) {
  Load(kMainMenuBuildIndex);
  EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), 1);
  EXPECT_EQ(LoadInt(keys::kHighGraphics), kSettingOff);
  EXPECT_EQ(ShownEnvironment(), 0);
  EXPECT_EQ(engine::RenderSettings::Current().skybox, Menu().environments.skyboxes[0]);
  EXPECT_EQ(Menu().environments.globalVolume->profile, Menu().environments.profiles[0]);
  EXPECT_FALSE(Rt().FindByName("GraphicsVolume"));
  EXPECT_FALSE(FaceOn("GraphicsSettingToggle"));
  EXPECT_TRUE(FaceOn("MusicToggle"));
  EXPECT_TRUE(FaceOn("SoundToggle"));
  EXPECT_TRUE(MusicSource().Enabled());
  EXPECT_EQ(Named("BestScore").GetComponent<engine::RichTextLabel>()->Text(), "0");
  EXPECT_EQ(Named("AppleCount").GetComponent<engine::RichTextLabel>()->Text(), "0");
}

TEST_F(MainMenuTest, StoredSelectionDressesTheMenuAndTapPlaysIt) {
  SaveInt(keys::kSelectedLevelIndex, 3);
  SaveInt(keys::kPlayerHighscore, 17);
  SaveInt(keys::kNumberOfApples, 42);
  Load(kMainMenuBuildIndex);
  EXPECT_EQ(ShownEnvironment(), 2);
  EXPECT_EQ(engine::RenderSettings::Current().skybox, Menu().environments.skyboxes[2]);
  EXPECT_EQ(Named("BestScore").GetComponent<engine::RichTextLabel>()->Text(), "17");
  EXPECT_EQ(Named("AppleCount").GetComponent<engine::RichTextLabel>()->Text(), "42");
  Tap();
  EXPECT_TRUE(ClickSource().IsPlaying());
  EXPECT_EQ(LoadedAfterFade(), 4);
}

TEST_F(MainMenuTest, SelectionWithoutAWorldShowsAndPlaysTheFirstAndIsKept) {
  struct Case {
    const char* what;
    int stored;
    bool asText;
  };
  for (const Case& c :
       {Case{"zero", 0, false}, Case{"negative", -3, false}, Case{"past the last", 5, false},
        Case{"lowest int", INT32_MIN, false}, Case{"not a number", 0, true}}) {
    SCOPED_TRACE(c.what);
    if (c.asText)
      SaveString(keys::kSelectedLevelIndex, "three");
    else
      SaveInt(keys::kSelectedLevelIndex, c.stored);
    Load(kMainMenuBuildIndex);
    EXPECT_EQ(ShownEnvironment(), 0);
    Tap();
    EXPECT_EQ(LoadedAfterFade(), LevelBuildIndex(0));
    if (c.asText)
      EXPECT_EQ(LoadString(keys::kSelectedLevelIndex), "three");
    else
      EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), c.stored);
  }
}

TEST_F(MainMenuTest, MusicToggleStoresAtOnceAndReachesTheSourceNextFrame) {
  Load(kMainMenuBuildIndex);
  Press("MusicToggle");
  EXPECT_EQ(LoadInt(keys::kMusicHandler), kSettingOff);
  EXPECT_FALSE(FaceOn("MusicToggle"));
  EXPECT_TRUE(MusicSource().Enabled());
  RunFrames(1);
  EXPECT_FALSE(MusicSource().Enabled());
  Press("MusicToggle");
  RunFrames(1);
  EXPECT_EQ(LoadInt(keys::kMusicHandler), kSettingOn);
  EXPECT_TRUE(MusicSource().Enabled());
  EXPECT_TRUE(FaceOn("MusicToggle"));
}

TEST_F(MainMenuTest, SoundToggleSilencesLaterClicksOnly) {
  Load(kMainMenuBuildIndex);
  Press("SoundToggle");
  EXPECT_EQ(LoadInt(keys::kSoundHandler), kSettingOff);
  EXPECT_FALSE(FaceOn("SoundToggle"));
  EXPECT_TRUE(MusicSource().Enabled());
  ClickSource().Stop();
  Menu().ButtonClickSound();
  EXPECT_FALSE(ClickSource().IsPlaying());
}

TEST_F(MainMenuTest, GraphicsToggleSwitchesTheVolumeInTheSameCall) {
  Load(kMainMenuBuildIndex);
  engine::SceneObject& volume = *Menu().gameGraphicsHandlerScript->graphicsVolume;
  Press("GraphicsSettingToggle");
  EXPECT_EQ(LoadInt(keys::kHighGraphics), kSettingOn);
  EXPECT_TRUE(volume.ActiveSelf());
  EXPECT_TRUE(FaceOn("GraphicsSettingToggle"));
  Press("GraphicsSettingToggle");
  EXPECT_FALSE(volume.ActiveSelf());
}

TEST_F(MainMenuTest, UnknownSettingValuesMoveNothingButStillApply) {
  SaveInt(keys::kSelectedLevelIndex, 1);
  SaveInt(keys::kMusicHandler, 7);
  SaveInt(keys::kHighGraphics, 7);
  Load(kMainMenuBuildIndex);
  Press("MusicToggle");
  Press("GraphicsSettingToggle");
  EXPECT_EQ(LoadInt(keys::kMusicHandler), 7);
  EXPECT_EQ(LoadInt(keys::kHighGraphics), 7);
  EXPECT_FALSE(Menu().gameGraphicsHandlerScript->graphicsVolume->ActiveSelf());
  EXPECT_TRUE(Menu().MusicReapplyPending());
}

TEST_F(MainMenuTest, LevelsButtonLoadsLevelSelectionByName) {
  Load(kMainMenuBuildIndex);
  Press("SceneChangerBtn");
  EXPECT_EQ(LoadedAfterFade(), kLevelSelectionBuildIndex);
  EXPECT_EQ(Rt().ActiveSceneName(), kLevelSelectionSceneName);
}

// The banner's canvas is on while the menu shows and goes off the moment the menu is left, before
// the fade; level selection leaves it as it finds it.
TEST_F(MainMenuTest, TheAdCanvasIsOnInTheMenuAndOffAsSoonAsItIsLeft) {
  Load(kMainMenuBuildIndex);
  EXPECT_TRUE(AdCanvasOn());
  Tap();
  EXPECT_FALSE(AdCanvasOn());
  EXPECT_EQ(LoadedAfterFade(), LevelBuildIndex(0));

  Load(kMainMenuBuildIndex);
  EXPECT_TRUE(AdCanvasOn());
  Press("SceneChangerBtn");
  EXPECT_FALSE(AdCanvasOn());
  EXPECT_EQ(LoadedAfterFade(), kLevelSelectionBuildIndex);
  RunFrames(30);
  EXPECT_FALSE(AdCanvasOn());
}

TEST_F(MainMenuTest, BackQuitsTheGame) {
  Load(kMainMenuBuildIndex);
  EXPECT_FALSE(Rt().QuitRequested());
  Back();
  EXPECT_TRUE(Rt().QuitRequested());
}

TEST_F(MainMenuTest, MusicAutomationStartsAClipOnlyWhenOnAndSilent) {
  Load(kMainMenuBuildIndex);
  auto& automation = Find<MusicAutomation>();
  EXPECT_TRUE(automation.audioSource->IsPlaying());
  EXPECT_NE(automation.audioSource->clip, nullptr);

  engine::SceneObject& o = Rt().CreateObject("Quiet");
  auto& source = o.AddComponent<engine::AudioSource>();
  auto& off = o.AddComponent<MusicAutomation>();
  off.isMusicAutomation = false;
  off.audioSource = &source;
  off.audioClips = automation.audioClips;
  RunFrames(3);
  EXPECT_FALSE(off.Enabled());
  EXPECT_EQ(source.clip, nullptr);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MainMenuTest, FrameRateStartsTenTimesHighAndSettles) {
  Load(kMainMenuBuildIndex);
  engine::SceneObject& label = Rt().CreateObject<engine::RectTransform>("Fps");
  auto& text = label.AddComponent<engine::TextLabel>();
  auto& meter = Rt().CreateObject("Meter").AddComponent<FPSMeter>();
  meter.fpsMeter = &text;
  RunFrames(1, 0.02f);
  EXPECT_EQ(text.Text(), "500 fps");
  RunFrames(200, 0.02f);
  EXPECT_EQ(text.Text(), "50 fps");
  meter.showFpsMeter = false;
  RunFrames(1);
  EXPECT_FALSE(label.ActiveSelf());
}

}  // namespace
}  // namespace plankrun
