// Input scripts are hand-written or recorded outside the game: no text may crash the parser or
// the replay of what it accepted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/scripted_input_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  engine::ScriptedInputBackend script;
  script.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  engine::InputState state;
  // Replays the first frames, where most events of a short script land.
  for (int frame = 0; frame < 8 && script.PendingCount() > 0; ++frame) script.Poll(state);
  return 0;
}
