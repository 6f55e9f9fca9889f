#pragma once
// Applies the music and sound settings to the level's two audio sources, and clicks the buttons.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"

namespace engine {
class AudioSource;
}

namespace plankrun {

class LevelAudioHandler : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSourceMusic;
  engine::Ref<engine::AudioSource> audioSourceSound;

  void OnStart() override;
  void ButtonClickSound();
};

}  // namespace plankrun
