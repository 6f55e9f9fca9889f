#pragma once
// An optional frame-rate label, smoothed over recent frames.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/ui/text_label.h"

namespace plankrun {

class FPSMeter : public engine::Component {
 public:
  static constexpr float kSmoothing = 0.1f;  // share of each new frame in the smoothed time

  bool showFpsMeter = true;
  engine::Ref<engine::TextLabel> fpsMeter;

  void OnUpdate() override;
  float SmoothedFrameTime() const { return deltaTime; }

 private:
  float deltaTime = 0;  // starts at 0, so the first frames read high and then settle
};

}  // namespace plankrun
