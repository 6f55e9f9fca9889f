// Links and vibration through the page (compiled into engine_platform in the browser build).
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

constexpr int kVibrateMs = 40;

// The link has passed IsOpenableUrl (http or https only). A new tab, with no way back to the
// game's page; a phone's popup blocker may stop it, as the tap is no longer being handled.
bool OpenUrlInPage(std::string_view url) {
  const std::string link(url);
  // clang-format off
  const int opened = EM_ASM_INT({
    return window.open(UTF8ToString($0), "_blank", "noopener,noreferrer") !== null ? 1 : 0;
  }, link.c_str());
  // clang-format on
  if (!opened) Log::Info("OpenUrl: the browser kept the page from opening " + link);
  return true;
}

bool VibrateInPage() {
  // clang-format off
  return EM_ASM_INT({
    return typeof navigator.vibrate === "function" && navigator.vibrate($0) ? 1 : 0;
  }, kVibrateMs) != 0;
  // clang-format on
}

}  // namespace engine
