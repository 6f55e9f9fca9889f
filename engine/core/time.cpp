#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {

float Time::Delta() {
  return Runtime::Current().GetTime().delta;
}
float Time::UnscaledDelta() {
  return Runtime::Current().GetTime().unscaledDelta;
}
float Time::FixedDelta() {
  return Runtime::Current().GetTime().fixedDelta;
}
double Time::Now() {
  return Runtime::Current().GetTime().now;
}
std::int64_t Time::FrameCount() {
  return Runtime::Current().GetTime().frameCount;
}
float Time::Scale() {
  return Runtime::Current().GetTime().scale;
}
void Time::SetScale(float scale) {
  Runtime::Current().SetTimeScale(scale);
}

}  // namespace engine
