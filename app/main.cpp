#include <string>

#include "app/analytics_command.h"
#include "app/app_options.h"
#include "app/game_app.h"
#include "app/heap_upkeep.h"
#include "engine/storage/preference_store.h"

int main(int argc, char** argv) {
  plankrun::ShareOneMallocArena();
  plankrun::AppOptions options;
  if (auto code = plankrun::ParseOptions(argc, argv, options, plankrun::SceneList())) return *code;
  if (options.printAnalytics)
    return plankrun::PrintQueuedAnalytics(options.dataDir.empty()
                                              ? engine::PreferenceStore::DefaultDataDir()
                                              : std::filesystem::path(options.dataDir));
  return plankrun::RunGame(options);
}
