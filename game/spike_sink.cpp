#include "game/spike_sink.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/player_script.h"
#include "game/track_tags.h"

namespace plankrun {

void SpikeSink::OnStart() {
  restY_ = GetTransform().LocalPosition().y;
}

void SpikeSink::OnUpdate() {
  if (Sunk() || !PlayerScript::startRunning) return;
  if (!runner_) runner_ = GetRuntime().FindWithTag(kPlayerTag);
  engine::SceneObject* runner = runner_.Get();
  if (!runner) return;
  const float ahead = GetTransform().Position().z - runner->GetTransform().Position().z;
  if (ahead > startAhead || ahead < -startAhead) return;
  lowered_ = std::min(depth, lowered_ + depth / sinkSeconds * engine::Time::Delta());
  engine::Vec3 p = GetTransform().LocalPosition();
  p.y = restY_ - lowered_;
  GetTransform().SetLocalPosition(p);
}

}  // namespace plankrun
