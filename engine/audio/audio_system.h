#pragma once
// Plays clips on a fixed set of voices through a backend (a device, or nothing). The system
// keeps every voice's play position itself, from frame time, so a source stops when its clip would
// have ended on either backend and headless logic behaves as it does with sound.
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/core/subsystem.h"

namespace engine {

struct VoiceHandle {
  int index = -1;
  std::uint32_t generation = 0;
  bool Valid() const { return index >= 0; }
};

class AudioSystem : public Subsystem {
 public:
  static constexpr int kMaxVoices = Mixer::kMaxVoices;

  /// Opens a platform's sound device (SdlAudioBackend::Open): nullptr, with the reason in `error`,
  /// when there is none.
  using DeviceOpener = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;

  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);  ///< nullptr: silent
  ~AudioSystem() override;
  /// Opens the sound device; without one, plays silently and says so in one log line.
  static std::unique_ptr<AudioSystem> WithDevice(const DeviceOpener& open);
  /// The same, without holding up start-up: the device opens on another thread (looking for one
  /// can take a tenth of a second) while the game plays silently, and sounds already playing
  /// move over to it, from the start of their clips, on the first frame after it is ready.
  static std::unique_ptr<AudioSystem> WithDeviceOpenedInBackground(DeviceOpener open);

  VoiceHandle Play(std::shared_ptr<const AudioClip> clip, bool loop, float gain);
  void Stop(VoiceHandle voice);
  bool IsPlaying(VoiceHandle voice) const;
  double Position(VoiceHandle voice) const;  ///< seconds into the clip; 0 when not playing
  void SetGain(VoiceHandle voice, float gain);
  void SetLoop(VoiceHandle voice, bool loop);
  int PlayingCount() const;
  /// Silence while the app is in the background: the voices keep their places (their clocks
  /// stop) and sound on from there when unpaused.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  AudioBackend& Backend() const { return *backend_; }
  // A run that can never sound (headless: no device, none opening) says so, and the game then
  // makes no clips for it, such as its synthesised music. Off by default.
  void SetNeverAudible(bool never) { neverAudible_ = never; }
  bool NeverAudible() const { return neverAudible_; }

  /// The clock ticks at the start of each frame, with the frame's real duration: sound does not
  /// slow down with the time scale.
  void PollInput() override;

 private:
  struct Voice {
    bool playing = false;
    bool loop = false;
    float gain = 1;
    double position = 0;
    double length = 0;
    std::uint32_t generation = 0;
    std::shared_ptr<const AudioClip> clip;  // to hand it to another backend
  };
  Voice* Find(VoiceHandle voice);
  const Voice* Find(VoiceHandle voice) const;
  void Advance(double seconds);
  void AdoptOpenedDevice();

  struct Opened {
    std::unique_ptr<AudioBackend> device;
    std::string error;
  };
  std::future<Opened> opening_;
  std::unique_ptr<AudioBackend> backend_;
  std::array<Voice, kMaxVoices> voices_{};
  bool paused_ = false;
  bool neverAudible_ = false;
};

}  // namespace engine
