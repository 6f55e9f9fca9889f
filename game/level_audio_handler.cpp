#include "game/level_audio_handler.h"

#include <string_view>

#include "engine/audio/audio_source.h"
#include "flow/saved_data.h"

namespace plankrun {
namespace {

// 0 turns the source on, 1 off; any other stored value leaves it as the scene made it.
void Apply(engine::AudioSource* source, std::string_view key) {
  if (!source) return;
  const int value = LoadInt(key);
  if (value == kSettingOn) source->SetEnabled(true);
  if (value == kSettingOff) source->SetEnabled(false);
}

}  // namespace

void LevelAudioHandler::OnStart() {
  Apply(audioSourceMusic.Get(), keys::kMusicHandler);
  Apply(audioSourceSound.Get(), keys::kSoundHandler);
}

void LevelAudioHandler::ButtonClickSound() {
  if (LoadInt(keys::kSoundHandler) != kSettingOn) return;
  if (audioSourceSound) audioSourceSound->Play();
}

}  // namespace plankrun
