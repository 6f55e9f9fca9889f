#include "scenes/services.h"

namespace plankrun {

engine::SceneObject& BuildServices(engine::Runtime& rt) {
  engine::SceneObject& services = rt.CreateObject("Services");
  // Each service adds its components here, one call per service.
  return services;
}

}  // namespace plankrun
