#pragma once
// The main menu: best score and apples, the selected level's world as the backdrop, the music,
// sound and graphics toggles, the buttons to other scenes and the click sound.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "menus/environment_lists.h"
#include "menus/game_graphics_handler.h"

namespace plankrun {

class MainMenuUIHandler : public engine::Component {
 public:
  EnvironmentLists environments;
  engine::SpritePtr toggleOff, toggleOn;
  engine::Ref<engine::Image> musicBtn, soundBtn, graphicsBtn;
  engine::Ref<engine::AudioSource> audioSourceMusic;
  engine::Ref<engine::AudioSource> audioSourceSound;
  engine::Ref<engine::RichTextLabel> bestScore, appleCountTxt;
  engine::Ref<GameGraphicsHandler> gameGraphicsHandlerScript;

  void OnStart() override;
  void OnUpdate() override;

  // Shows the stored settings on the toggles and applies the music and graphics ones.
  void MenuSetter();
  void SceneChangerBtn(const std::string& sceneKey);
  void MusicToggle();
  void SoundToggle();
  void GraphicsSettingToggle();
  void ButtonClickSound();

  int SelectedLevelIndex() const { return selectedLevelIndex; }
  // The scene of the selected level; level 0's when the stored selection names no level.
  int SelectedLevelBuildIndex() const;
  bool MusicReapplyPending() const { return handleAudioSource; }

 private:
  void ApplyMusicSetting();
  void SetFace(const engine::Ref<engine::Image>& button, bool on);

  bool handleAudioSource = false;
  int selectedLevelIndex = 0;
};

}  // namespace plankrun
