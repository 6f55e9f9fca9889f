#include "game/apple_handler.h"

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/platform/vibrate.h"
#include "engine/render/particle_effect.h"
#include "flow/saved_data.h"
#include "game/level_handler.h"
#include "game/track_tags.h"

namespace plankrun {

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

}  // namespace plankrun
