#include "game/background_music.h"

#include <chrono>
#include <future>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"

namespace plankrun {
namespace {

using Clip = std::shared_ptr<engine::AudioClip>;

std::shared_future<Clip> MakeInBackground(Clip (*make)()) {
  return std::async(std::launch::async, make).share();
}

// Each loop is made the first time a scene asks for it.
const std::shared_future<Clip>& Loop(BackgroundMusic::Track track) {
  if (track == BackgroundMusic::Track::Menu) {
    static const std::shared_future<Clip> menu = MakeInBackground(&engine::synth::MenuMusic);
    return menu;
  }
  static const std::shared_future<Clip> level = MakeInBackground(&engine::synth::LevelMusic);
  return level;
}

}  // namespace

void BackgroundMusic::OnUpdate() {
  const std::shared_future<Clip>& loop = Loop(track);
  if (loop.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  if (auto* source = GetComponent<engine::AudioSource>()) {
    source->clip = loop.get();
    source->loop = true;
    source->Play();
  }
  SetEnabled(false);  // its work is done
}

}  // namespace plankrun
