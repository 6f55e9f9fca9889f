#pragma once
// The audio thread's side of playback: a fixed set of voices fed by commands from the main thread
// through a lock-free ring, mixed into interleaved stereo float frames. Render never locks and
// never allocates, so it is safe inside the device callback.
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/spsc_ring.h"

namespace engine {

struct MixerCommand {
  enum class Type : std::uint8_t { Play, Stop, SetGain, SetLoop };
  Type type = Type::Stop;
  std::uint8_t voice = 0;
  bool loop = false;
  std::uint8_t channels = 1;
  float gain = 1;
  const float* samples = nullptr;  // kept alive by the sender until ProcessedSeq() passes seq
  std::uint32_t frames = 0;
  std::uint32_t sampleRate = 0;
  std::uint64_t seq = 0;  // increasing; the sender numbers its commands
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kOutputChannels = 2;
  static constexpr std::size_t kCommandCapacity = 256;

  explicit Mixer(int outputRate) : outputRate_(outputRate) {}

  // Main thread. False when the ring is full; the sender retries later.
  bool Submit(const MixerCommand& command) { return commands_.TryPush(command); }
  // Highest seq the audio thread has applied: samples released by earlier commands are unused.
  std::uint64_t ProcessedSeq() const { return processedSeq_.load(std::memory_order_acquire); }

  // Audio thread: applies waiting commands, then writes frames * 2 floats.
  void Render(float* out, int frames);

  int OutputRate() const { return outputRate_; }
  // Only before the first Render (the device is still paused).
  void SetOutputRate(int rate) { outputRate_ = rate > 0 ? rate : outputRate_; }

 private:
  struct Voice {
    bool active = false;
    bool loop = false;
    int channels = 1;
    const float* samples = nullptr;
    std::uint32_t frames = 0;
    double position = 0;  // in source frames
    double step = 1;      // source frames per output frame
    float gain = 1;       // reached at the end of the next block
    float currentGain = 1;
  };

  void Apply(const MixerCommand& command);
  void MixVoice(Voice& voice, float* out, int frames);

  SpscRing<MixerCommand, kCommandCapacity> commands_;
  std::array<Voice, kMaxVoices> voices_{};
  std::atomic<std::uint64_t> processedSeq_{0};
  int outputRate_;
};

}  // namespace engine
