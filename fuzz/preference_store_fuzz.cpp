// A saved-data file is outside input (damaged disks, other programs): whatever its bytes, opening
// it and reading or writing the game's keys neither crashes nor loses the store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plankrun-store-fuzz-" + std::to_string(getpid()));
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "prefs.sqlite";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = engine::PreferenceStore::Open(file, std::chrono::milliseconds(0));
    for (const char* key : {"NumberOfApples", "PlayerHighscore", "PlayerLevelData", "Key0"}) {
      store->HasKey(key);
      store->GetInt(key, -1);
      store->GetString(key, "default");
    }
    store->SetInt("NumberOfApples", 3);
    if (store->GetInt("NumberOfApples") != 3) __builtin_trap();  // a write must read back
  }
  std::filesystem::remove_all(dir);
  return 0;
}
