#include "flow/game_loader.h"

#include "engine/core/runtime.h"
#include "promo/ad_visible.h"

namespace plankrun {

void GameLoader::OnStart() {
  Invoke(&GameLoader::LoadScene, kBootSeconds);
}

void GameLoader::LoadScene() {
  // Pinned clear of the menu's controls; it would otherwise float over them.
  if (AdVisible* bubble = PromoBubble()) bubble->SetPosition(false, kBubbleParking);
  GetRuntime().LoadSceneAsync(kMainMenuScene);
}

}  // namespace plankrun
