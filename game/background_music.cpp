#include "game/background_music.h"

#include <chrono>
#include <future>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"

namespace plankrun {
namespace {

using Clip = std::shared_ptr<engine::AudioClip>;

const std::shared_future<Clip>& Loop(BackgroundMusic::Track track) {
  static const std::shared_future<Clip> level =
      std::async(std::launch::async, [] { return engine::synth::LevelMusic(); }).share();
  static const std::shared_future<Clip> menu =
      std::async(std::launch::async, [] { return engine::synth::MenuMusic(); }).share();
  return track == BackgroundMusic::Track::Level ? level : menu;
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
