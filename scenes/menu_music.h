#pragma once
// The main menu's music: a few short synthesised pieces that play one after another at random.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace plankrun {

// Made on first use and kept (in MusicLoops) until a low-memory warning while nothing plays them.
std::vector<std::shared_ptr<const engine::AudioClip>> MenuMusicClips();

}  // namespace plankrun
