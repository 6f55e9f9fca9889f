#include "scenes/services.h"

#include "ads/ad_services.h"
#include "analytics/analytics_services.h"
#include "flow/dont_destroy_on_reload.h"
#include "promo/promo_services.h"
#include "scenes/run_services_link.h"
#include "scenes/scene_fader.h"

namespace plankrun {

engine::SceneObject& BuildServices(engine::Runtime& rt) {
  engine::SceneObject& services = rt.CreateObject(kServicesName);
  services.AddComponent<DontDestroyOnReload>();
  // Each service adds its components here, one call per service.
  AddAdServices(rt, services);
  AddAnalyticsServices(services);
  AddPromotion(rt, services);
  services.AddComponent<RunServicesLink>();  // the run reaches the three above through it
  return services;
}

engine::SceneObject& EnsureServices(engine::Runtime& rt) {
  if (engine::SceneObject* existing = rt.FindByName(kServicesName)) return *existing;
  engine::Runtime::BuildScope build(rt);
  BuildSceneFader(rt);
  return BuildServices(rt);
}

}  // namespace plankrun
