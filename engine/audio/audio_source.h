#pragma once
// Plays a clip from a scene object. Disabling the component or deactivating its object stops it;
// with playOnEnable it starts each time it is enabled.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  float volume = 1;           ///< 0 to 1
  bool mute = false;          ///< silent, but keeps playing and keeps time
  bool playOnEnable = false;  ///< plays when enabled if so set

  /// Stops what was playing and starts the clip from its beginning. Nothing starts while the
  /// source is disabled or inactive, or without a clip or an audio system.
  void Play();
  void Stop();
  bool IsPlaying() const;
  double Time() const;  ///< seconds into the clip

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;  ///< hands changes of volume, mute and loop to the voice

 private:
  AudioSystem* System() const;
  float Gain() const { return mute ? 0.0f : volume; }

  VoiceHandle voice_;
};

}  // namespace engine
