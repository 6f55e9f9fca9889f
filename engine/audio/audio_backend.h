#pragma once
// Where the AudioSystem's voices sound. The system keeps the timing itself; a backend only plays.
// All calls come from the main thread.
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view Name() const = 0;
  // Starts `clip` on `voice` from its beginning, replacing whatever the voice played.
  virtual void Start(int voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  virtual void Update() {}  // once per frame
  // Silences the output without forgetting what plays (the app went to the background).
  virtual void SetPaused(bool /*paused*/) {}
};

// Plays nothing; the system's clock still runs, so sources stop when their clip would have ended.
class NullAudioBackend : public AudioBackend {
 public:
  std::string_view Name() const override { return "null"; }
  void Start(int, std::shared_ptr<const AudioClip>, bool, float) override {}
  void Stop(int) override {}
  void SetGain(int, float) override {}
  void SetLoop(int, bool) override {}
};

}  // namespace engine
