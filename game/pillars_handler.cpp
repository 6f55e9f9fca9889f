#include "game/pillars_handler.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/track_tags.h"

namespace plankrun {

void PillarsHandler::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().CompareTag(kObjectDestroyerTag)) GetRuntime().Destroy(Object());
}

}  // namespace plankrun
