#include "analytics/analytics_services.h"

#include "analytics/analytics_manager.h"

namespace plankrun {

void AddAnalyticsServices(engine::SceneObject& services) {
  services.AddComponent<AnalyticsManager>();
}

}  // namespace plankrun
