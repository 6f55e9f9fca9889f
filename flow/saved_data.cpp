#include "flow/saved_data.h"

#include "engine/storage/preference_store.h"

namespace plankrun {

int LoadInt(std::string_view key) {
  return engine::Prefs().GetInt(key);
}
void SaveInt(std::string_view key, int value) {
  engine::Prefs().SetInt(key, value);
}
std::string LoadString(std::string_view key) {
  return engine::Prefs().GetString(key);
}
void SaveString(std::string_view key, std::string_view value) {
  engine::Prefs().SetString(key, value);
}
bool HasSavedKey(std::string_view key) {
  return engine::Prefs().HasKey(key);
}

bool IsLevelBought(std::string_view levelData, int levelIndex) {
  if (levelIndex == 0) return true;
  for (char c : levelData)
    if (c >= '0' && c <= '9' && c - '0' == levelIndex) return true;
  return false;
}

bool IsLevelBought(int levelIndex) {
  return IsLevelBought(LoadString(keys::kPlayerLevelData), levelIndex);
}

std::string WithLevelBought(std::string_view levelData, int levelIndex) {
  return std::string(levelData) + std::to_string(levelIndex);
}

bool ApplyFirstLaunchDefaults() {
  if (HasSavedKey(keys::kSelectedLevelIndex)) return false;
  SaveInt(keys::kSelectedLevelIndex, 1);
  SaveInt(keys::kHighGraphics, kSettingOff);
  return true;
}

}  // namespace plankrun
