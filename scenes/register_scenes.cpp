#include "scenes/register_scenes.h"

namespace plankrun {

void RegisterScenes(engine::Runtime& rt) {
  // The boot scene; the game's content arrives scene by scene.
  rt.RegisterScene(0, "Boot", [](engine::Runtime&) {});
}

}  // namespace plankrun
