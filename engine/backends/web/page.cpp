#include "engine/backends/web/page.h"

#include <emscripten/emscripten.h>

namespace engine::web {

std::string PageOrigin() {
  constexpr int kMaxOrigin = 512;
  char origin[kMaxOrigin] = {};
  EM_ASM({ stringToUTF8(location.origin, $0, $1); }, origin, kMaxOrigin);
  return origin;
}

}  // namespace engine::web
