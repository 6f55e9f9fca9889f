#include "scenes/services.h"

#include "scenes/ad_services.h"

namespace plankrun {

engine::SceneObject& BuildServices(engine::Runtime& rt) {
  engine::SceneObject& services = rt.CreateObject("Services");
  // Each service adds its components here, one call per service.
  AddAdServices(rt, services);
  return services;
}

}  // namespace plankrun
