#pragma once
// Plays a music loop through the AudioSource on its object once the loop exists (see MusicLoops:
// made on a worker thread, so no scene load waits for it).
#include "engine/core/component.h"

namespace plankrun {

class BackgroundMusic : public engine::Component {
 public:
  enum class Track { Level, Menu };
  Track track = Track::Level;

  void OnUpdate() override;
};

}  // namespace plankrun
