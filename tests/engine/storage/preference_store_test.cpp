#include "engine/storage/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/storage/store_test.h"

namespace {

using engine::PreferenceStore;
using storage_test::RawExec;
using storage_test::StoreTest;

using PreferenceStoreTest = StoreTest;

struct IntCase {
  std::string key;
  int value;
};
struct StringCase {
  std::string key;
  std::string value;
};

const std::vector<IntCase> kInts = {
    {"NumberOfApples", 0},
    {"PlayerHighscore", INT_MAX},
    {"RespawnScore", INT_MIN},
    {"Keylong0", -1},
    {"", 7},                           // the empty key is a key like any other
    {"x'); DROP TABLE prefs; --", 3},  // keys reach SQL only as bound values
};
const std::vector<StringCase> kStrings = {
    {"PlayerLevelData", "21"},
    {"Empty", ""},
    {"Name", "Äpfel 🍎 \"quoted\" 'single'"},
    {"Nul", std::string("a\0b", 3)},
    {"Long", std::string(100000, 'z')},
};

void ExpectAllStored(const PreferenceStore& store) {
  for (const auto& c : kInts) {
    EXPECT_TRUE(store.HasKey(c.key)) << c.key;
    EXPECT_EQ(store.GetInt(c.key), c.value) << c.key;
    EXPECT_EQ(store.GetInt(c.key, 99), c.value) << c.key;
  }
  for (const auto& c : kStrings) {
    EXPECT_TRUE(store.HasKey(c.key)) << c.key;
    EXPECT_EQ(store.GetString(c.key), c.value) << c.key;
    EXPECT_EQ(store.GetString(c.key, "default"), c.value) << c.key;
  }
}

TEST_F(PreferenceStoreTest, ValuesRoundTripAndSurviveReopening) {
  {
    auto store = PreferenceStore::Open(File());
    for (const auto& c : kInts) ASSERT_TRUE(store->SetInt(c.key, c.value)) << c.key;
    for (const auto& c : kStrings) ASSERT_TRUE(store->SetString(c.key, c.value)) << c.key;
    ExpectAllStored(*store);
  }
  auto reopened = PreferenceStore::Open(File());
  EXPECT_EQ(reopened->File(), File());
  ExpectAllStored(*reopened);
  EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

TEST_F(PreferenceStoreTest, MissingKeysReadAsDefaults) {
  auto store = PreferenceStore::Open(File());
  ASSERT_TRUE(store->SetInt("NumberOfApples", 5));
  ASSERT_TRUE(store->SetString("PlayerLevelData", "2"));

  // Keys match exactly: another case or a prefix is a different, missing key.
  for (std::string key : {"SelectedLevelIndex", "numberofapples", "NumberOfApple", "PlayerLevel"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key), 0) << key;
    EXPECT_EQ(store->GetInt(key, -42), -42) << key;
    EXPECT_EQ(store->GetString(key), "") << key;
    EXPECT_EQ(store->GetString(key, "fallback"), "fallback") << key;
  }
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneValueAndTheLastWriteWins) {
  auto store = PreferenceStore::Open(File());
  ASSERT_TRUE(store->SetInt("Key", 1));
  ASSERT_TRUE(store->SetInt("Key", 2));
  EXPECT_EQ(store->GetInt("Key"), 2);
  EXPECT_EQ(store->GetString("Key", "other type"), "other type");

  ASSERT_TRUE(store->SetString("Key", "12"));
  EXPECT_TRUE(store->HasKey("Key"));
  EXPECT_EQ(store->GetString("Key"), "12");
  EXPECT_EQ(store->GetInt("Key", -1), -1);  // digits in a string are not an int

  // An empty view may carry a null pointer; it must still store an empty string.
  ASSERT_TRUE(store->SetString("Key", std::string_view{}));
  EXPECT_EQ(store->GetString("Key", "default"), "");
}

TEST_F(PreferenceStoreTest, ValuesOfOtherTypesWrittenByOthersReadAsDefaults) {
  PreferenceStore::Open(File()).reset();
  RawExec(File(),
          "INSERT INTO prefs VALUES ('Huge', 1099511627776), ('Real', 1e30), ('Blob', x'0102'), "
          "('Text', 'abc');");
  auto store = PreferenceStore::Open(File());
  for (int pass = 0; pass < 2; ++pass) {
    for (std::string key : {"Huge", "Real", "Blob", "Text"}) {
      EXPECT_TRUE(store->HasKey(key)) << key;
      EXPECT_EQ(store->GetInt(key, 9), 9) << key;
      if (key != "Text") {
        EXPECT_EQ(store->GetString(key, "d"), "d") << key;
      }
    }
  }
  // Each key is named once, however often it is read.
  const auto errors = log.Errors();
  EXPECT_EQ(errors.size(), 4u) << testing::PrintToString(errors);
  for (std::string key : {"'Huge' holds an out-of-range int", "'Real' holds a value that is not",
                          "'Blob' holds a value that is not", "'Text' holds text, not an int"})
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.find(key) != e.npos; }),
              1)
        << key;
}

TEST_F(PreferenceStoreTest, OpenCreatesMissingFolders) {
  const auto file = Dir() / "nested" / "deeper" / "prefs.sqlite";
  auto store = PreferenceStore::Open(file);
  ASSERT_TRUE(store->SetInt("HighGraphics", 1));
  EXPECT_EQ(store->File(), file);
  EXPECT_TRUE(std::filesystem::exists(file));

  auto inDir = PreferenceStore::OpenInDataDir(Dir() / "data");
  EXPECT_EQ(inDir->File(), Dir() / "data" / "prefs.sqlite");
  EXPECT_TRUE(std::filesystem::exists(inDir->File()));
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PreferenceStoreDataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/plankrun"},
      {std::nullopt, "/home/player/.local/share/plankrun"},
      {"", "/home/player/.local/share/plankrun"},
      {"relative/data", "/home/player/.local/share/plankrun"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(PreferenceStore::DefaultDataDir(), std::filesystem::path(c.expected))
        << c.xdg.value_or("(unset)");
  }
}

TEST_F(PreferenceStoreTest, PrefsUsesTheInstalledStoreOrOneInMemory) {
  PreferenceStore::Install(nullptr);
  engine::Prefs().SetInt("MusicHandler", 1);
  EXPECT_EQ(engine::Prefs().GetInt("MusicHandler"), 1);
  EXPECT_TRUE(engine::Prefs().File().empty());
  EXPECT_EQ(log.Lines().size(), 1u) << "one info line when falling back to memory";

  PreferenceStore::Install(PreferenceStore::Open(File()));
  EXPECT_FALSE(engine::Prefs().HasKey("MusicHandler"));
  ASSERT_TRUE(engine::Prefs().SetInt("SoundHandler", 1));
  PreferenceStore::Install(nullptr);

  EXPECT_EQ(PreferenceStore::Open(File())->GetInt("SoundHandler"), 1);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
