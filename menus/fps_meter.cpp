#include "menus/fps_meter.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace plankrun {

void FPSMeter::OnUpdate() {
  if (!fpsMeter) return;
  fpsMeter->Object().SetActive(showFpsMeter);
  if (!showFpsMeter) return;
  deltaTime += (engine::Time::UnscaledDelta() - deltaTime) * kSmoothing;
  // A frame of no time (the window coming back) would read as an infinite rate.
  if (deltaTime <= 0) return;
  fpsMeter->SetText(std::to_string(std::lround(1.0f / deltaTime)) + " fps");
}

}  // namespace plankrun
