// The saved player data: the keys and their encodings, kept in a real preference store file.
#include "flow/saved_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/preference_store.h"
#include "tests/support/headless.h"

namespace plankrun {
namespace {

class SavedData : public testing_support::HeadlessTest {
 protected:
  // Closes the store and opens its file again, as the next launch would.
  void Relaunch() {
    engine::PreferenceStore::Install(nullptr);
    engine::PreferenceStore::Install(engine::PreferenceStore::Open(TempDir() / "prefs.sqlite"));
  }
};

struct IntKey {
  std::string_view key;
  const char* name;
};

void PrintTo(const IntKey& k, std::ostream* os) {
  *os << k.name;
}

class IntKeys : public SavedData, public ::testing::WithParamInterface<IntKey> {};

TEST_P(IntKeys, MissingReadsZeroAndAWriteSurvivesARelaunch) {
  const IntKey& k = GetParam();
  EXPECT_EQ(k.key, k.name) << "the stored name is part of the save format";
  EXPECT_FALSE(HasSavedKey(k.key));
  EXPECT_EQ(LoadInt(k.key), 0);
  SaveInt(k.key, -7);
  SaveInt(k.key, 123456);
  Relaunch();
  EXPECT_TRUE(HasSavedKey(k.key));
  EXPECT_EQ(LoadInt(k.key), 123456);
  EXPECT_EQ(LoadString(keys::kPlayerLevelData), "") << "keys do not bleed into each other";
}

INSTANTIATE_TEST_SUITE_P(Keys, IntKeys,
                         ::testing::Values(IntKey{keys::kNumberOfApples, "NumberOfApples"},
                                           IntKey{keys::kPlayerHighscore, "PlayerHighscore"},
                                           IntKey{keys::kSelectedLevelIndex, "SelectedLevelIndex"},
                                           IntKey{keys::kRespawnScore, "RespawnScore"},
                                           IntKey{keys::kHighGraphics, "HighGraphics"},
                                           IntKey{keys::kMusicHandler, "MusicHandler"},
                                           IntKey{keys::kSoundHandler, "SoundHandler"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedData, LevelDataIsAStringThatReadsEmptyWhenMissing) {
  EXPECT_EQ(keys::kPlayerLevelData, "PlayerLevelData");
  EXPECT_EQ(LoadString(keys::kPlayerLevelData), "");
  EXPECT_EQ(LoadInt(keys::kPlayerLevelData), 0);
  SaveString(keys::kPlayerLevelData, WithLevelBought(WithLevelBought("", 2), 1));
  Relaunch();
  EXPECT_EQ(LoadString(keys::kPlayerLevelData), "21") << "in order of purchase, no separators";
  EXPECT_TRUE(IsLevelBought(0));
  EXPECT_TRUE(IsLevelBought(1));
  EXPECT_TRUE(IsLevelBought(2));
  EXPECT_FALSE(IsLevelBought(3));
}

TEST_F(SavedData, FirstLaunchWritesTheDefaultsOnce) {
  EXPECT_TRUE(ApplyFirstLaunchDefaults());
  EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), 1) << "level 0, counted from 1";
  EXPECT_EQ(LoadInt(keys::kHighGraphics), kSettingOff);
  EXPECT_EQ(LoadInt(keys::kMusicHandler), kSettingOn);
  EXPECT_EQ(LoadInt(keys::kSoundHandler), kSettingOn);
  EXPECT_FALSE(HasSavedKey(keys::kMusicHandler)) << "other keys stay missing";
  EXPECT_FALSE(HasSavedKey(keys::kNumberOfApples));

  SaveInt(keys::kSelectedLevelIndex, 3);
  SaveInt(keys::kHighGraphics, kSettingOn);
  Relaunch();
  EXPECT_FALSE(ApplyFirstLaunchDefaults());
  EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), 3);
  EXPECT_EQ(LoadInt(keys::kHighGraphics), kSettingOn);
}

TEST(LevelNumbering, LevelSceneIsTwoPastItsIndex) {
  EXPECT_EQ(LevelBuildIndex(0), 2);
  EXPECT_EQ(LevelBuildIndex(3), 5);
}

struct OwnershipCase {
  const char* data;
  int level;
  bool bought;
};

void PrintTo(const OwnershipCase& c, std::ostream* os) {
  *os << "\"" << c.data << "\" level " << c.level;
}

class LevelOwnership : public ::testing::TestWithParam<OwnershipCase> {};

TEST_P(LevelOwnership, EachDigitCountsAloneAndNothingElseCounts) {
  EXPECT_EQ(IsLevelBought(GetParam().data, GetParam().level), GetParam().bought);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, LevelOwnership,
    ::testing::Values(OwnershipCase{"", 0, true}, OwnershipCase{"", 1, false},
                      OwnershipCase{"", 9, false}, OwnershipCase{"21", 1, true},
                      OwnershipCase{"21", 2, true}, OwnershipCase{"21", 3, false},
                      OwnershipCase{"9", 9, true},
                      // One character per level: "12" is levels 1 and 2, never level 12.
                      OwnershipCase{"12", 12, false},
                      // A stored "0" adds nothing; level 0 is owned anyway.
                      OwnershipCase{"0", 0, true}, OwnershipCase{"0", 1, false},
                      // Characters the game never writes never count as a level, whatever
                      // their code is ('1' + 1 and the like) or their neighbours.
                      OwnershipCase{"a", 1, false}, OwnershipCase{"A", 1, false},
                      OwnershipCase{":", 10, false}, OwnershipCase{"/", -1, false},
                      OwnershipCase{"x3y", 3, true}, OwnershipCase{"x3y", 4, false},
                      OwnershipCase{" 2", 2, true}, OwnershipCase{"\xd9\xa1", 1, false},
                      OwnershipCase{"-1", -1, false}, OwnershipCase{"3", -3, false}));

}  // namespace
}  // namespace plankrun
