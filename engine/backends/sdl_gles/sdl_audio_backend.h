#pragma once
// Sound through an SDL audio device. The device thread mixes (see Mixer); the main thread only
// sends commands through the mixer's lock-free ring and keeps each clip alive until the audio
// thread has confirmed it no longer reads it.
#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the default output device; nullptr with the reason in `error` when there is none.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  std::string_view Name() const override { return "sdl"; }
  void Start(int voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain) override;
  void Stop(int voice) override;
  void SetGain(int voice, float gain) override;
  void SetLoop(int voice, bool loop) override;
  void Update() override;
  void SetPaused(bool paused) override;

  int OutputRate() const { return mixer_->OutputRate(); }
  std::size_t RetainedClipCount() const;  // clips the audio thread may still be reading

 private:
  SdlAudioBackend(SDL_AudioDeviceID device, std::unique_ptr<Mixer> mixer);
  static void Callback(void* userdata, Uint8* stream, int len);
  void Send(MixerCommand command);
  void Release(int voice, std::uint64_t seq);

  struct Retired {
    std::shared_ptr<const AudioClip> clip;
    std::uint64_t seq;  // free once the mixer has applied this command
  };

  SDL_AudioDeviceID device_;
  std::unique_ptr<Mixer> mixer_;  // the callback holds its address
  std::array<std::shared_ptr<const AudioClip>, Mixer::kMaxVoices> playing_{};
  std::vector<Retired> retired_;
  std::deque<MixerCommand> overflow_;  // sent, in order, when the ring has room again
  std::uint64_t seq_ = 0;
};

}  // namespace engine
