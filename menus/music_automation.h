#pragma once
// Keeps an audio source playing: whenever it falls silent, a clip picked at random starts.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/lifetime.h"

namespace plankrun {

class MusicAutomation : public engine::Component {
 public:
  bool isMusicAutomation = true;
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;

  void OnStart() override;
  void OnUpdate() override { PlayRandomClip(); }
  void PlayRandomClip();
};

}  // namespace plankrun
