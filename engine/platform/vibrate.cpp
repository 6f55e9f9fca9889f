#include "engine/platform/vibrate.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

void Vibrate() {
  Trace::Event("vibrate");
  // Said once per process: a run vibrates on every apple.
  static bool told = false;
  if (told) return;
  told = true;
  Log::Info("Vibrate: no vibrator on this device");
}

}  // namespace engine
