#include "game/track_objects.h"

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/platform/vibrate.h"
#include "engine/render/particle_effect.h"
#include "flow/saved_data.h"
#include "game/level_handler.h"
#include "game/pillars_handler.h"

namespace plankrun {

void SpikeScript::OnUpdate() {
  GetTransform().Rotate({0, 1, 0}, rotateSpeed * engine::Time::Delta(), engine::Space::Self);
}

void AppleHandler::OnTriggerEnter(engine::Collider& other) {
  if (collected_ || !other.Object().CompareTag(kPlayerTag)) return;
  collected_ = true;
  if (appleBurst) appleBurst->Play();
  if (appleMesh) appleMesh->SetActive(false);
  LevelHandler::numberOfApple = engine::SaturatingAdd(LevelHandler::numberOfApple, 1);
  // Stored at once, so a game killed mid-run keeps its apples.
  SaveInt(keys::kNumberOfApples, LevelHandler::numberOfApple);
  engine::Vibrate();
  GetRuntime().Destroy(Object(), kLingerAfterCollect);
  engine::Trace::Event("apples", {{"apples", LevelHandler::numberOfApple}});
}

void ObjectDestroyer::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().CompareTag(kObjectDestroyerTag)) GetRuntime().Destroy(Object());
}

void ObjectDestroyer::OnTriggerExit(engine::Collider& other) {
  if (other.Object().CompareTag(kObjectDestroyerTag)) GetRuntime().Destroy(Object());
}

void PillarsHandler::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().CompareTag(kCleanUpTag)) GetRuntime().Destroy(Object());
}

}  // namespace plankrun
