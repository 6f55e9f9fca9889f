#include "scenes/register_scenes.h"

#include "flow/saved_data.h"
#include "scenes/environment.h"
#include "scenes/level_scene.h"

namespace plankrun {

void RegisterScenes(engine::Runtime& rt) {
  // The boot scene goes straight to the first environment's level until the menus exist.
  rt.RegisterScene(0, "Boot", [](engine::Runtime& r) { r.LoadScene(LevelBuildIndex(0)); });
  for (int env = 0; env < kEnvironmentCount; ++env)
    rt.RegisterScene(LevelBuildIndex(env), GetEnvironment(env).name,
                     [env](engine::Runtime& r) { BuildLevelScene(r, env); });
}

}  // namespace plankrun
