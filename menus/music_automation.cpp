#include "menus/music_automation.h"

#include "engine/core/random.h"

namespace plankrun {

void MusicAutomation::OnStart() {
  if (isMusicAutomation)
    PlayRandomClip();
  else
    SetEnabled(false);
}

void MusicAutomation::PlayRandomClip() {
  if (!audioSource || audioSource->IsPlaying() || audioClips.empty()) return;
  // A disabled source (music switched off) plays nothing, so no clip is picked for it.
  if (!audioSource->IsActiveAndEnabled()) return;
  // A clip ends in real time: its own stream keeps that moment out of the game's draws.
  const int r = engine::Random::Service("menu_music").Range(0, static_cast<int>(audioClips.size()));
  audioSource->clip = audioClips[static_cast<std::size_t>(r)];
  audioSource->Play();
}

}  // namespace plankrun
