#include "engine/backends/sdl_gles/sdl_audio_backend.h"

#include <algorithm>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine {
namespace {
constexpr int kDeviceRate = 48000;
constexpr Uint16 kDeviceBufferFrames = 1024;  // about 21 ms: short enough for a button click

#if defined(__linux__) && !defined(__ANDROID__)
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a page of errors to the terminal when there is no sound card; a missing device is
// already logged in one line, so its own messages are silenced (when SDL uses ALSA at all).
void SilenceAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&IgnoreAlsaMessage);
}
#else
void SilenceAlsa() {}
#endif
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kOutputChannels;
  want.samples = kDeviceBufferFrames;
  want.callback = &SdlAudioBackend::Callback;
  auto mixer = std::make_unique<Mixer>(kDeviceRate);
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // Any rate will do (the mixer resamples); SDL converts the format and channel count.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The device opens paused, so the callback has not run yet.
  mixer->SetOutputRate(have.freq);
  auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(device, std::move(mixer)));
  SDL_PauseAudioDevice(device, 0);
  return backend;
}

SdlAudioBackend::SdlAudioBackend(SDL_AudioDeviceID device, std::unique_ptr<Mixer> mixer)
    : device_(device), mixer_(std::move(mixer)) {}

SdlAudioBackend::~SdlAudioBackend() {
  SDL_CloseAudioDevice(device_);  // waits for a running callback, so the clips can go after
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(userdata);
  const int frames = len / static_cast<int>(sizeof(float) * Mixer::kOutputChannels);
  mixer->Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Send(MixerCommand command) {
  command.seq = ++seq_;
  if (!overflow_.empty() || !mixer_->Submit(command)) overflow_.push_back(command);
}

void SdlAudioBackend::Release(int voice, std::uint64_t seq) {
  auto& clip = playing_[static_cast<std::size_t>(voice)];
  if (clip) retired_.push_back({std::move(clip), seq});
  clip.reset();
}

void SdlAudioBackend::Start(int voice, std::shared_ptr<const AudioClip> clip, bool loop,
                            float gain) {
  if (voice < 0 || voice >= Mixer::kMaxVoices || !clip) return;
  MixerCommand c;
  c.type = MixerCommand::Type::Play;
  c.voice = static_cast<std::uint8_t>(voice);
  c.loop = loop;
  c.gain = gain;
  c.channels = static_cast<std::uint8_t>(clip->Channels());
  c.samples = clip->Samples().data();
  c.frames = static_cast<std::uint32_t>(clip->FrameCount());
  c.sampleRate = static_cast<std::uint32_t>(clip->SampleRate());
  Send(c);
  Release(voice, seq_);  // the replaced clip is unused once this Play is applied
  playing_[static_cast<std::size_t>(voice)] = std::move(clip);
}

void SdlAudioBackend::Stop(int voice) {
  if (voice < 0 || voice >= Mixer::kMaxVoices) return;
  MixerCommand c;
  c.type = MixerCommand::Type::Stop;
  c.voice = static_cast<std::uint8_t>(voice);
  Send(c);
  Release(voice, seq_);
}

void SdlAudioBackend::SetGain(int voice, float gain) {
  if (voice < 0 || voice >= Mixer::kMaxVoices) return;
  MixerCommand c;
  c.type = MixerCommand::Type::SetGain;
  c.voice = static_cast<std::uint8_t>(voice);
  c.gain = gain;
  Send(c);
}

void SdlAudioBackend::SetLoop(int voice, bool loop) {
  if (voice < 0 || voice >= Mixer::kMaxVoices) return;
  MixerCommand c;
  c.type = MixerCommand::Type::SetLoop;
  c.voice = static_cast<std::uint8_t>(voice);
  c.loop = loop;
  Send(c);
}

void SdlAudioBackend::Update() {
  while (!overflow_.empty() && mixer_->Submit(overflow_.front())) overflow_.pop_front();
  const std::uint64_t done = mixer_->ProcessedSeq();
  std::erase_if(retired_, [done](const Retired& r) { return r.seq <= done; });
}

std::size_t SdlAudioBackend::RetainedClipCount() const {
  std::size_t n = retired_.size();
  for (const auto& clip : playing_) n += clip ? 1 : 0;
  return n;
}

void SdlAudioBackend::SetPaused(bool paused) {
  // A paused device stops calling back, so the mixer applies no commands meanwhile; they wait
  // in the ring (or the overflow) and every clip they name stays retained until then.
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace engine
