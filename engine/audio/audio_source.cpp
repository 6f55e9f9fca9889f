#include "engine/audio/audio_source.h"

#include "engine/core/runtime.h"

namespace engine {

AudioSystem* AudioSource::System() const {
  return GetRuntime().GetSubsystem<AudioSystem>();
}

void AudioSource::Play() {
  AudioSystem* system = System();
  if (!system) return;
  system->Stop(voice_);
  voice_ = {};
  if (clip && IsActiveAndEnabled()) voice_ = system->Play(clip, loop, Gain());
}

void AudioSource::Stop() {
  if (AudioSystem* system = System()) system->Stop(voice_);
  voice_ = {};
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* system = System();
  return system && system->IsPlaying(voice_);
}

double AudioSource::Time() const {
  const AudioSystem* system = System();
  return system ? system->Position(voice_) : 0.0;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnLateUpdate() {
  AudioSystem* system = System();
  if (!system || !system->IsPlaying(voice_)) return;
  system->SetGain(voice_, Gain());
  system->SetLoop(voice_, loop);
}

}  // namespace engine
