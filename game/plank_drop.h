#pragma once
// Lets an overshooting plank fall away once the run is over. Such a plank is held up by the stop
// that keeps it off the next pillar; left there it would hang in the air at a slant. When the
// run has ended and the plank has come to a stand without landing, its hinge lets go and it
// drops on a layer that touches nothing, so it can neither score nor end anything on its way.
#include "engine/core/component.h"

namespace plankrun {

class PlankDrop : public engine::Component {
 public:
  int dropLayer = 0;          // a layer that collides with nothing
  float standSeconds = 0.3f;  // how long it must stand still before it goes
  float lifeAfterDrop = 3.0f;

  void OnUpdate() override;
  bool Dropped() const { return dropped_; }

 private:
  float lastAngle_ = 0;
  float still_ = 0;
  bool dropped_ = false;
};

}  // namespace plankrun
