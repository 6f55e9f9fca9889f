#include "scenes/register_scenes.h"

#include "flow/saved_data.h"
#include "scenes/boot_scene.h"
#include "scenes/environment.h"
#include "scenes/level_scene.h"
#include "scenes/main_menu_placeholder.h"

namespace plankrun {

void RegisterScenes(engine::Runtime& rt) {
  rt.RegisterScene(0, "Boot", BuildBootScene);
  rt.RegisterScene(1, "MainMenu", BuildMainMenuPlaceholder);
  for (int env = 0; env < kEnvironmentCount; ++env)
    rt.RegisterScene(LevelBuildIndex(env), GetEnvironment(env).name,
                     [env](engine::Runtime& r) { BuildLevelScene(r, env); });
}

}  // namespace plankrun
