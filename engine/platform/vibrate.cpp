#include "engine/platform/vibrate.h"

#include "engine/core/log.h"

namespace engine {

void Vibrate() {
  Log::Info("Vibrate: no vibrator on this device");
}

}  // namespace engine
