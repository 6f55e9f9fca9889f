#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/analytics_command.h"
#include "app/app_options.h"
#include "app/game_app.h"
#include "engine/storage/preference_store.h"

namespace {

// glibc gives each thread that allocates an arena of its own, up to eight a core, and each keeps
// its free blocks: the driver's rasteriser threads, the HTTP worker, the store's writer, the audio
// callback, the sample server's workers. They allocate little, so they share the main thread's.
// Set before any thread starts.
void ShareOneMallocArena() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  ShareOneMallocArena();
  plankrun::AppOptions options;
  if (auto code = plankrun::ParseOptions(argc, argv, options, plankrun::SceneList())) return *code;
  if (options.printAnalytics)
    return plankrun::PrintQueuedAnalytics(options.dataDir.empty()
                                              ? engine::PreferenceStore::DefaultDataDir()
                                              : std::filesystem::path(options.dataDir));
  return plankrun::RunGame(options);
}
