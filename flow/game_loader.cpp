#include "flow/game_loader.h"

#include "engine/core/runtime.h"
#include "promo/ad_visible.h"
#include "promo/load_ads.h"

namespace plankrun {

void GameLoader::OnStart() {
  Invoke(&GameLoader::LoadScene, kBootSeconds);
}

void GameLoader::LoadScene() {
  GetRuntime().LoadSceneAsync(kMainMenuScene);
}

}  // namespace plankrun
