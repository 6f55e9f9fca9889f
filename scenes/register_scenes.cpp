#include "scenes/register_scenes.h"

#include "engine/platform/app_lifecycle.h"
#include "flow/saved_data.h"
#include "game/music_loops.h"
#include "scenes/boot_scene.h"
#include "scenes/environment.h"
#include "scenes/level_scene.h"
#include "scenes/level_selection_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/toolkit_gallery_scene.h"

namespace plankrun {

void RegisterScenes(engine::Runtime& rt) {
  rt.RegisterScene(0, "Boot", BuildBootScene);
  rt.RegisterScene(kMainMenuBuildIndex, kMainMenuSceneName, BuildMainMenuScene);
  for (int env = 0; env < kEnvironmentCount; ++env)
    rt.RegisterScene(LevelBuildIndex(env), GetEnvironment(env).name,
                     [env](engine::Runtime& r) { BuildLevelScene(r, env); });
  rt.RegisterScene(kLevelSelectionBuildIndex, kLevelSelectionSceneName, BuildLevelSelectionScene);
  rt.RegisterScene(kToolkitGalleryBuildIndex, kToolkitGallerySceneName, BuildToolkitGalleryScene);
  // The music is the game's to drop; the engine drops its own caches.
  engine::AppLifecycle::Of(rt).AddListener([](engine::AppEvent event) {
    if (event == engine::AppEvent::LowMemory) MusicLoops::DropUnused();
  });
}

}  // namespace plankrun
