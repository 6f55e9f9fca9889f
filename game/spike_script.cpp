#include "game/spike_script.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace plankrun {

void SpikeScript::OnUpdate() {
  GetTransform().Rotate({0, 1, 0}, rotateSpeed * engine::Time::Delta(), engine::Space::Self);
}

}  // namespace plankrun
