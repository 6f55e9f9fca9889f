#pragma once
// Game time of the current runtime. Inside OnPhysicsStep, Delta() is the fixed step.
#include <cstdint>

namespace engine {

struct TimeState {
  float delta = 0;  ///< scaled duration of this frame
  float unscaledDelta = 0;
  float fixedDelta = 0.02f;  ///< physics step
  double now = 0;            ///< scaled seconds since start
  std::int64_t frameCount = 0;
  float scale = 1;
};

class Time {
 public:
  static float Delta();
  static float UnscaledDelta();
  static float FixedDelta();
  static double Now();
  static std::int64_t FrameCount();
  static float Scale();
  static void SetScale(float scale);
};

}  // namespace engine
