#include "game/pillars_handler.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"

namespace plankrun {

void PillarsHandler::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().CompareTag(kCleanUpTag)) GetRuntime().Destroy(Object());
}

}  // namespace plankrun
