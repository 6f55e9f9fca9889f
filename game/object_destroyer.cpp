#include "game/object_destroyer.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/track_tags.h"

namespace plankrun {

void ObjectDestroyer::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().CompareTag(kObjectDestroyerTag)) GetRuntime().Destroy(Object());
}

void ObjectDestroyer::OnTriggerExit(engine::Collider& other) {
  if (other.Object().CompareTag(kObjectDestroyerTag)) GetRuntime().Destroy(Object());
}

}  // namespace plankrun
