#pragma once
// Sounds made by code: tones with an envelope, note sequences and a mixer for tracks, so the game
// ships no sound files. Everything renders mono float samples at kSampleRate.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

inline constexpr int kSampleRate = AudioClip::kRate44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level from 0 to 1.
struct Envelope {
  float attack = 0.01f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.1f;
};

struct Tone {
  Wave wave = Wave::Sine;
  float frequency = 440;  // Hz
  float hold = 0.2f;      // seconds from the start until the release begins
  float volume = 1;
  Envelope envelope;
  float pitchGlide = 0;  // Hz per second, for blips that bend
};

// hold + release seconds of samples.
std::vector<float> RenderTone(const Tone& tone, std::uint32_t noiseSeed = 1);

struct Note {
  float beat = 0;    // start, in beats from the start of the sequence
  float length = 1;  // beats held before the release
  int midi = 69;     // 69 is A4 (440 Hz)
  float volume = 1;
};

struct Instrument {
  Wave wave = Wave::Sine;
  Envelope envelope;
  float volume = 1;
  float detune = 0;      // a second oscillator this many Hz up thickens the sound; 0 for none
  float pitchGlide = 0;  // Hz per second, for drums
};

// A track of `beats` beats at `bpm`. With loop set, a release tail that runs past the end wraps
// to the start, so the track repeats without a seam.
std::vector<float> RenderSequence(const std::vector<Note>& notes, const Instrument& instrument,
                                  float bpm, float beats, bool loop);

float MidiToHz(int midi);
// Adds `src` times `gain` into `dst` from `offset` samples on, growing `dst` when needed.
void MixInto(std::vector<float>& dst, const std::vector<float>& src, float gain,
             std::size_t offset = 0);
// Scales so the loudest sample reaches `peak`.
void Normalize(std::vector<float>& samples, float peak);
std::shared_ptr<AudioClip> ToClip(std::vector<float> samples, const char* name);

// The game's own sounds.
std::shared_ptr<AudioClip> ButtonClick();
std::shared_ptr<AudioClip> MenuMusic();   // a seamless loop
std::shared_ptr<AudioClip> LevelMusic();  // a seamless loop

}  // namespace engine::synth
