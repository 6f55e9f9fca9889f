// The game's sounds: a click for the buttons and two short music loops, built at start.
#include "engine/audio/synth.h"

namespace engine::synth {
namespace {

constexpr float kMusicPeak = 0.5f;  // leaves room for clicks on top
constexpr float kClickPeak = 0.6f;

struct Chord {
  int root;  // bass note
  int notes[3];
};

// Adds one sustained chord and one bass note per entry, each `beatsPerChord` long.
void AddChords(const std::vector<Chord>& chords, float beatsPerChord, float chordLength,
               std::vector<Note>& pad, std::vector<Note>& bass) {
  float beat = 0;
  for (const Chord& c : chords) {
    for (int n : c.notes) pad.push_back({beat, chordLength, n, 1});
    bass.push_back({beat, chordLength, c.root, 1});
    beat += beatsPerChord;
  }
}

}  // namespace

std::shared_ptr<AudioClip> ButtonClick() {
  Tone blip;
  blip.wave = Wave::Sine;
  blip.frequency = 1400;
  blip.pitchGlide = -9000;  // a quick downward bend reads as a soft "tick"
  blip.hold = 0.01f;
  blip.envelope = {0.002f, 0.03f, 0.0f, 0.03f};
  std::vector<float> click = RenderTone(blip);
  Tone tap;
  tap.wave = Wave::Noise;
  tap.hold = 0.003f;
  tap.envelope = {0.0005f, 0.004f, 0.0f, 0.004f};
  MixInto(click, RenderTone(tap), 0.3f);
  Normalize(click, kClickPeak);
  return ToClip(std::move(click), "button click");
}

// Slow and warm: I - vi - IV - V in C, a bell arpeggio over a soft pad.
std::shared_ptr<AudioClip> MenuMusic() {
  constexpr float kBpm = 96;
  constexpr float kBeats = 8;
  constexpr float kBeatsPerChord = 2;
  const std::vector<Chord> chords = {
      {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}};
  std::vector<Note> pad, bass, bells;
  AddChords(chords, kBeatsPerChord, 1.8f, pad, bass);
  // Each chord's tones rising, an octave up, in eighths.
  const int kArpeggioSteps[] = {0, 1, 2, 1};
  float beat = 0;
  for (const Chord& c : chords) {
    for (int i = 0; i < 4; ++i) {
      bells.push_back({beat, 0.25f, c.notes[kArpeggioSteps[i]] + 12, i == 0 ? 1.0f : 0.7f});
      beat += 0.5f;
    }
  }
  const Instrument padSound{Wave::Triangle, {0.35f, 0.3f, 0.8f, 0.8f}, 0.25f, 0.6f, 0};
  const Instrument bassSound{Wave::Sine, {0.02f, 0.3f, 0.7f, 0.5f}, 0.6f, 0, 0};
  const Instrument bellSound{Wave::Sine, {0.004f, 0.25f, 0.15f, 0.4f}, 0.35f, 0, 0};
  std::vector<float> music = RenderSequence(pad, padSound, kBpm, kBeats, true);
  MixInto(music, RenderSequence(bass, bassSound, kBpm, kBeats, true), 1);
  MixInto(music, RenderSequence(bells, bellSound, kBpm, kBeats, true), 1);
  Normalize(music, kMusicPeak);
  return ToClip(std::move(music), "menu music");
}

// Brisk: vi - IV - I - V with a square lead, pulsing bass, kick on the beat, hats off the beat.
std::shared_ptr<AudioClip> LevelMusic() {
  constexpr float kBpm = 120;
  constexpr float kBeats = 16;
  constexpr float kBeatsPerChord = 4;
  const std::vector<Chord> chords = {
      {45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
  std::vector<Note> pad, held, bass, kick, hats;
  AddChords(chords, kBeatsPerChord, 3.6f, pad, held);
  for (const Note& root : held)
    for (float b = 0; b < kBeatsPerChord; b += 0.5f)
      bass.push_back({root.beat + b, 0.3f, root.midi, b == 0 ? 1.0f : 0.75f});
  for (float b = 0; b < kBeats; b += 1) {
    kick.push_back({b, 0.05f, 47, 1});
    hats.push_back({b + 0.5f, 0.02f, 0, 1});
  }
  const std::vector<Note> lead = {
      {0, 1, 76, 1},  {1, 0.5f, 74, 1},  {1.5f, 0.5f, 72, 1},  {2, 1, 69, 1},    {3, 1, 72, 1},
      {4, 1, 72, 1},  {5, 0.5f, 74, 1},  {5.5f, 0.5f, 76, 1},  {6, 1, 77, 1},    {7, 1, 76, 1},
      {8, 1, 79, 1},  {9, 0.5f, 76, 1},  {9.5f, 0.5f, 74, 1},  {10, 1, 72, 1},   {11, 1, 76, 1},
      {12, 1, 74, 1}, {13, 0.5f, 72, 1}, {13.5f, 0.5f, 71, 1}, {14, 1.8f, 74, 1}};
  const Instrument padSound{Wave::Triangle, {0.2f, 0.4f, 0.6f, 0.5f}, 0.18f, 0.8f, 0};
  const Instrument bassSound{Wave::Triangle, {0.005f, 0.1f, 0.6f, 0.05f}, 0.5f, 0, 0};
  const Instrument leadSound{Wave::Square, {0.01f, 0.1f, 0.5f, 0.08f}, 0.12f, 0, 0};
  const Instrument kickSound{Wave::Sine, {0.002f, 0.12f, 0.0f, 0.05f}, 0.9f, 0, -500};
  const Instrument hatSound{Wave::Noise, {0.001f, 0.03f, 0.0f, 0.01f}, 0.12f, 0, 0};
  std::vector<float> music = RenderSequence(pad, padSound, kBpm, kBeats, true);
  MixInto(music, RenderSequence(bass, bassSound, kBpm, kBeats, true), 1);
  MixInto(music, RenderSequence(lead, leadSound, kBpm, kBeats, true), 1);
  MixInto(music, RenderSequence(kick, kickSound, kBpm, kBeats, true), 1);
  MixInto(music, RenderSequence(hats, hatSound, kBpm, kBeats, true), 1);
  Normalize(music, kMusicPeak);
  return ToClip(std::move(music), "level music");
}

}  // namespace engine::synth
