#include "engine/platform/vibrate.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

#ifdef __EMSCRIPTEN__
// The page's vibration, where the browser has one (engine/backends/web/page_links.cpp).
bool VibrateInPage();
#endif

void Vibrate() {
  Trace::Event("vibrate");
#ifdef __EMSCRIPTEN__
  if (VibrateInPage()) return;
#endif
  // Said once per process: a run vibrates on every apple.
  static bool told = false;
  if (told) return;
  told = true;
  Log::Info("Vibrate: no vibrator on this device");
}

}  // namespace engine
