#pragma once
// The arithmetic the frame-driven effects share: normalised time, clamped lerp, sines in degrees.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace plankrun::fx {

// One step of normalised time. A duration of zero or less is over at the first step: without
// this, a paused clock (frame time 0) would make 0 / 0 and the effect would never end.
inline float Advance(float t, float dur) {
  if (!(dur > 0)) return std::numeric_limits<float>::infinity();
  return t + engine::Time::Delta() / dur;
}

inline float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
inline engine::Vec4 Lerp(engine::Vec4 a, engine::Vec4 b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

inline float SinDegrees(float degrees) {
  return std::sin(degrees * (glm::pi<float>() / 180.0f));
}

// An effect whose object has gone ends at the step that finds it gone.
inline void ReportMissing(const char* effect) {
  engine::Log::Error(std::string(effect) + ": its object was destroyed");
}

}  // namespace plankrun::fx
