#pragma once
// Removes its object when the clean-up volume reaches it, on entering or on leaving.
#include "engine/core/component.h"

namespace plankrun {

class ObjectDestroyer : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace plankrun
