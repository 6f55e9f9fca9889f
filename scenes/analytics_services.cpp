#include "scenes/analytics_services.h"

#include "ads/analytics_manager.h"

namespace plankrun {

void AddAnalyticsServices(engine::SceneObject& services) {
  services.AddComponent<AnalyticsManager>();
}

}  // namespace plankrun
