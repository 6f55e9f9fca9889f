#include "engine/audio/audio_system.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {
float SafeGain(float gain) {
  return std::isfinite(gain) ? std::fmax(0.0f, std::fmin(1.0f, gain)) : 0.0f;
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  if (opening_.valid()) opening_.wait();  // the device closes with this system, not after it
}

std::unique_ptr<AudioSystem> AudioSystem::WithDeviceOpenedInBackground(DeviceOpener open) {
  auto system = std::make_unique<AudioSystem>();
  system->opening_ = std::async(std::launch::async, [open = std::move(open)] {
    Opened opened;
    opened.device = open(opened.error);
    return opened;
  });
  return system;
}

void AudioSystem::AdoptOpenedDevice() {
  Opened opened = opening_.get();
  if (!opened.device) {
    Log::Info("audio: no sound device (" + opened.error + "), playing silently");
    return;
  }
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = voices_[static_cast<std::size_t>(i)];
    if (!v.playing) continue;
    backend_->Stop(i);
    v.position = 0;
    opened.device->Start(i, v.clip, v.loop, v.gain);
  }
  if (paused_) opened.device->SetPaused(true);
  backend_ = std::move(opened.device);
}

std::unique_ptr<AudioSystem> AudioSystem::WithDevice(const DeviceOpener& open) {
  std::string error;
  if (auto device = open(error)) return std::make_unique<AudioSystem>(std::move(device));
  Log::Info("audio: no sound device (" + error + "), playing silently");
  return std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>());
}

AudioSystem::Voice* AudioSystem::Find(VoiceHandle h) {
  if (h.index < 0 || h.index >= kMaxVoices) return nullptr;
  Voice& v = voices_[static_cast<std::size_t>(h.index)];
  return v.playing && v.generation == h.generation ? &v : nullptr;
}
const AudioSystem::Voice* AudioSystem::Find(VoiceHandle h) const {
  return const_cast<AudioSystem*>(this)->Find(h);
}

VoiceHandle AudioSystem::Play(std::shared_ptr<const AudioClip> clip, bool loop, float gain) {
  if (!clip) return {};
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = voices_[static_cast<std::size_t>(i)];
    if (v.playing) continue;
    v.playing = true;
    v.loop = loop;
    v.gain = SafeGain(gain);
    v.position = 0;
    v.length = clip->Length();
    ++v.generation;
    v.clip = clip;
    backend_->Start(i, std::move(clip), loop, v.gain);
    return {i, v.generation};
  }
  Log::Error("audio: all " + std::to_string(kMaxVoices) + " voices busy, '" + clip->Name() +
             "' not played");
  return {};
}

void AudioSystem::Stop(VoiceHandle h) {
  if (Voice* v = Find(h)) {
    v->playing = false;
    v->clip.reset();
    backend_->Stop(h.index);
  }
}

bool AudioSystem::IsPlaying(VoiceHandle h) const {
  return Find(h) != nullptr;
}

double AudioSystem::Position(VoiceHandle h) const {
  const Voice* v = Find(h);
  return v ? v->position : 0.0;
}

void AudioSystem::SetGain(VoiceHandle h, float gain) {
  Voice* v = Find(h);
  gain = SafeGain(gain);
  if (!v || v->gain == gain) return;
  v->gain = gain;
  backend_->SetGain(h.index, gain);
}

void AudioSystem::SetLoop(VoiceHandle h, bool loop) {
  Voice* v = Find(h);
  if (!v || v->loop == loop) return;
  v->loop = loop;
  backend_->SetLoop(h.index, loop);
}

int AudioSystem::PlayingCount() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.playing ? 1 : 0;
  return n;
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->SetPaused(paused);
}

void AudioSystem::Advance(double seconds) {
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = voices_[static_cast<std::size_t>(i)];
    if (!v.playing) continue;
    v.position += seconds;
    if (v.position < v.length) continue;
    if (v.loop) {
      v.position = std::fmod(v.position, v.length);
    } else {
      v.playing = false;
      v.clip.reset();
      backend_->Stop(i);  // the device may be a few samples behind; this also frees the clip
    }
  }
}

void AudioSystem::PollInput() {
  if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    AdoptOpenedDevice();
  if (Runtime::HasCurrent() && !paused_) Advance(Runtime::Current().GetTime().unscaledDelta);
  backend_->Update();
}

}  // namespace engine
