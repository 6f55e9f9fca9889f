#include "game/background_music.h"

#include <chrono>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/core/runtime.h"
#include "game/music_loops.h"

namespace plankrun {

void BackgroundMusic::OnUpdate() {
  // Nobody hears a headless run: its music is not synthesised at all.
  if (const auto* audio = GetRuntime().GetSubsystem<engine::AudioSystem>();
      audio && audio->NeverAudible()) {
    SetEnabled(false);
    return;
  }
  const std::shared_future<MusicLoops::Clip> loop = MusicLoops::Get(
      track == Track::Menu ? &engine::synth::MenuMusic : &engine::synth::LevelMusic);
  if (loop.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  if (auto* source = GetComponent<engine::AudioSource>()) {
    source->clip = loop.get();
    source->loop = true;
    source->Play();
  }
  SetEnabled(false);  // its work is done
}

}  // namespace plankrun
