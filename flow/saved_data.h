#pragma once
// Everything the game remembers between launches: the preference keys, their types and
// encodings. Every reader and writer goes through these names so the save stays one format.
#include <string>
#include <string_view>

namespace plankrun {

namespace keys {
inline constexpr std::string_view kNumberOfApples = "NumberOfApples";          // int: apples owned
inline constexpr std::string_view kPlayerHighscore = "PlayerHighscore";        // int: best score
inline constexpr std::string_view kSelectedLevelIndex = "SelectedLevelIndex";  // int: level + 1
inline constexpr std::string_view kPlayerLevelData = "PlayerLevelData";  // string: bought levels
inline constexpr std::string_view kRespawnScore = "RespawnScore";        // int: continue score
inline constexpr std::string_view kHighGraphics = "HighGraphics";        // int: 0 on, 1 off
inline constexpr std::string_view kMusicHandler = "MusicHandler";        // int: 0 on, 1 off
inline constexpr std::string_view kSoundHandler = "SoundHandler";        // int: 0 on, 1 off
}  // namespace keys

// Reads and writes through the installed preference store; a missing int reads 0, a missing
// string "".
int LoadInt(std::string_view key);
void SaveInt(std::string_view key, int value);
std::string LoadString(std::string_view key);
void SaveString(std::string_view key, std::string_view value);
bool HasSavedKey(std::string_view key);

// Settings keys share one convention: 0 (or missing) means on, 1 means off.
inline constexpr int kSettingOn = 0;
inline constexpr int kSettingOff = 1;

// Levels are environments counted from 0; the level with list index i has scene build index i + 2
// and is stored in "SelectedLevelIndex" as i + 1.
inline constexpr int kFirstLevelBuildIndex = 2;
inline constexpr int LevelBuildIndex(int levelIndex) {
  return levelIndex + kFirstLevelBuildIndex;
}

// Bought levels: the decimal digits of the bought indices, in order of purchase, no separators.
// Level 0 is always owned. Each character is matched alone, so only levels 1 to 9 can be bought;
// a character that is not a decimal digit never counts as a level (the game never writes one).
bool IsLevelBought(std::string_view levelData, int levelIndex);
bool IsLevelBought(int levelIndex);  // reads "PlayerLevelData"
std::string WithLevelBought(std::string_view levelData, int levelIndex);

// First launch: the main menu writes these defaults when "SelectedLevelIndex" does not exist.
// Returns whether it was a first launch.
bool ApplyFirstLaunchDefaults();

}  // namespace plankrun
