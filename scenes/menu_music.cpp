#include "scenes/menu_music.h"

#include "engine/audio/synth.h"
#include "game/music_loops.h"

namespace plankrun {
namespace {

using namespace engine::synth;

// A slow waltz-like bell figure over a held pad: Am - F - C - G.
std::shared_ptr<engine::AudioClip> EveningTune() {
  constexpr float kBpm = 84;
  constexpr float kBeats = 16;
  const int roots[] = {45, 41, 48, 43};
  const int chords[][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  std::vector<Note> pad, bass, bells;
  for (int c = 0; c < 4; ++c) {
    const float beat = c * 4.0f;
    for (int n : chords[c]) pad.push_back({beat, 3.8f, n, 1});
    bass.push_back({beat, 3.5f, roots[c], 1});
    const int figure[] = {0, 2, 1, 2};
    for (int k = 0; k < 4; ++k)
      bells.push_back({beat + k, 0.5f, chords[c][figure[k]] + 12, k == 0 ? 1.0f : 0.6f});
  }
  const Instrument padSound{Wave::Triangle, {0.6f, 0.4f, 0.7f, 1.0f}, 0.22f, 0.4f, 0};
  const Instrument bassSound{Wave::Sine, {0.03f, 0.4f, 0.6f, 0.6f}, 0.55f, 0, 0};
  const Instrument bellSound{Wave::Sine, {0.005f, 0.4f, 0.1f, 0.6f}, 0.3f, 0, 0};
  std::vector<float> music = RenderSequence(pad, padSound, kBpm, kBeats, false);
  MixInto(music, RenderSequence(bass, bassSound, kBpm, kBeats, false), 1);
  MixInto(music, RenderSequence(bells, bellSound, kBpm, kBeats, false), 1);
  Normalize(music, 0.5f);
  return ToClip(std::move(music), "evening tune");
}

}  // namespace

std::vector<std::shared_ptr<const engine::AudioClip>> MenuMusicClips() {
  return {MusicLoops::Get(&MenuMusic).get(), MusicLoops::Get(&EveningTune).get()};
}

}  // namespace plankrun
