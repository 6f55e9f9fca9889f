#include "menus/main_menu_ui_handler.h"

#include "flow/saved_data.h"
#include "menus/menu_navigation.h"

namespace plankrun {

void MainMenuUIHandler::OnStart() {
  if (ApplyFirstLaunchDefaults()) SetFace(graphicsBtn, false);
  selectedLevelIndex = SelectedLevel(environments.Count());
  if (bestScore) bestScore->SetText(std::to_string(LoadInt(keys::kPlayerHighscore)));
  if (appleCountTxt) appleCountTxt->SetText(std::to_string(LoadInt(keys::kNumberOfApples)));
  // The scene holds every environment inactive; only the selected one is shown.
  environments.Show(selectedLevelIndex);
  MenuSetter();
  SetAdCanvasActive(true);
}

void MainMenuUIHandler::OnUpdate() {
  if (!handleAudioSource) return;
  handleAudioSource = false;
  ApplyMusicSetting();
}

int MainMenuUIHandler::SelectedLevelBuildIndex() const {
  return LevelBuildIndex(SelectedLevel(environments.Count()));
}

void MainMenuUIHandler::ApplyMusicSetting() {
  const int music = LoadInt(keys::kMusicHandler);
  if (audioSourceMusic && (music == kSettingOn || music == kSettingOff))
    audioSourceMusic->SetEnabled(music == kSettingOn);
}

void MainMenuUIHandler::SetFace(const engine::Ref<engine::Image>& button, bool on) {
  if (button) button->sprite = on ? toggleOn : toggleOff;
}

void MainMenuUIHandler::MenuSetter() {
  const int music = LoadInt(keys::kMusicHandler);
  if (music == kSettingOn || music == kSettingOff) {
    if (audioSourceMusic) audioSourceMusic->SetEnabled(music == kSettingOn);
    SetFace(musicBtn, music == kSettingOn);
  }
  const int sound = LoadInt(keys::kSoundHandler);
  if (sound == kSettingOn || sound == kSettingOff) SetFace(soundBtn, sound == kSettingOn);
  const int graphics = LoadInt(keys::kHighGraphics);
  if (graphics == kSettingOn || graphics == kSettingOff)
    SetFace(graphicsBtn, graphics == kSettingOn);
  if (gameGraphicsHandlerScript) gameGraphicsHandlerScript->GraphicsSetter();
}

void MainMenuUIHandler::SceneChangerBtn(const std::string& sceneKey) {
  SetAdCanvasActive(false);
  FadeToScene(0, sceneKey);
}

namespace {

// Flips a 0/1 setting and reports the new value; any other stored value is left as it is.
bool FlipSetting(std::string_view key, bool& nowOn) {
  const int value = LoadInt(key);
  if (value != kSettingOn && value != kSettingOff) return false;
  nowOn = value == kSettingOff;
  SaveInt(key, nowOn ? kSettingOn : kSettingOff);
  return true;
}

}  // namespace

void MainMenuUIHandler::MusicToggle() {
  // The source itself follows on the next frame.
  if (bool on = false; FlipSetting(keys::kMusicHandler, on)) SetFace(musicBtn, on);
  handleAudioSource = true;
}

void MainMenuUIHandler::SoundToggle() {
  if (bool on = false; FlipSetting(keys::kSoundHandler, on)) SetFace(soundBtn, on);
  handleAudioSource = true;
}

void MainMenuUIHandler::GraphicsSettingToggle() {
  if (bool on = false; FlipSetting(keys::kHighGraphics, on)) SetFace(graphicsBtn, on);
  if (gameGraphicsHandlerScript) gameGraphicsHandlerScript->GraphicsSetter();
}

void MainMenuUIHandler::ButtonClickSound() {
  if (audioSourceSound && LoadInt(keys::kSoundHandler) == kSettingOn) audioSourceSound->Play();
}

}  // namespace plankrun
