#include "scenes/services.h"

#include "scenes/analytics_services.h"
#include "scenes/promo_services.h"

namespace plankrun {

engine::SceneObject& BuildServices(engine::Runtime& rt) {
  engine::SceneObject& services = rt.CreateObject("Services");
  // Each service adds its components here, one call per service.
  AddAnalyticsServices(services);
  AddPromotion(rt, services);
  return services;
}

}  // namespace plankrun
