#include "engine/platform/vibrate.h"

#include "engine/core/log.h"

namespace engine {

void Vibrate() {
  // Said once per process: a run vibrates on every apple.
  static bool told = false;
  if (told) return;
  told = true;
  Log::Info("Vibrate: no vibrator on this device");
}

}  // namespace engine
