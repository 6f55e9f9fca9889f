#pragma once
// The music loops: the largest things the game holds that it can make again (seconds of
// synthesised samples each). A loop is made on first use on a worker thread, so no scene load
// waits for it, and kept for later loads; a low-memory warning drops the ones nothing plays.
#include <cstddef>
#include <future>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace plankrun {

class MusicLoops {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  using Maker = Clip (*)();

  // The loop `make` makes: ready, or on its way. Main thread.
  static std::shared_future<Clip> Get(Maker make);
  // Lets go of every finished loop; one still sounding (a source or a voice holds it) lives on
  // and is handed out again rather than made twice. Loops still being made are kept.
  static void DropUnused();
  static std::size_t HeldCount();  // loops the cache itself keeps alive
};

}  // namespace plankrun
