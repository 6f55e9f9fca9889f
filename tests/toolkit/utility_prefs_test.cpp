#include "toolkit/utility_prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/storage/preference_store.h"
#include "tests/support/headless.h"

namespace {

namespace U = plankrun::Utility;
using Limits = std::numeric_limits<std::int64_t>;

struct LongCase {
  std::int64_t value;
  std::int32_t low, high;
};

const LongCase kLongCases[] = {
    {0, 0, 0},
    {4294967296LL, 0, 1},
    {-1, -1, -1},
    {0x80000000LL, std::numeric_limits<std::int32_t>::min(), 0},  // low half's top bit set
    {0xFFFFFFFFLL, -1, 0},
    {Limits::max(), -1, std::numeric_limits<std::int32_t>::max()},
    {Limits::min(), 0, std::numeric_limits<std::int32_t>::min()},
};

TEST(UtilityLongValues, HalvesAreTheTwosComplementBits) {
  for (const LongCase& c : kLongCases) {
    const auto halves = U::Long2DoubleInt(c.value);
    EXPECT_EQ(halves[0], c.low) << c.value;
    EXPECT_EQ(halves[1], c.high) << c.value;
    EXPECT_EQ(U::DoubleInt2Long(c.low, c.high), c.value);
  }
}

class UtilityLongPrefs : public testing_support::HeadlessTest {};

TEST_F(UtilityLongPrefs, SavedHalvesReadBackFromTheStoreFile) {
  for (const LongCase& c : kLongCases) {
    U::SaveLongValueToPref("k", c.value);
    EXPECT_EQ(engine::Prefs().GetInt("klong0"), c.low) << c.value;
    EXPECT_EQ(engine::Prefs().GetInt("klong1"), c.high) << c.value;
    EXPECT_EQ(U::LoadLongValueFromPref("k", 12345), c.value);
  }
  // What reached the file, not just the open connection.
  U::SaveLongValueToPref("k", 4294967296LL);
  engine::PreferenceStore::Install(engine::PreferenceStore::Open(TempDir() / "prefs.sqlite"));
  EXPECT_EQ(U::LoadLongValueFromPref("k", 0), 4294967296LL);
}

TEST_F(UtilityLongPrefs, MissingKeysFallBackToTheirHalfOfTheDefault) {
  EXPECT_EQ(U::LoadLongValueFromPref("none", -1), -1);
  EXPECT_EQ(U::LoadLongValueFromPref("none", 0x123456789ALL), 0x123456789ALL);
  EXPECT_FALSE(engine::Prefs().HasKey("nonelong0"));

  engine::Prefs().SetInt("lowlong0", 7);  // only the low half stored
  EXPECT_EQ(U::LoadLongValueFromPref("low", 5LL << 32), (5LL << 32) | 7);
  engine::Prefs().SetInt("highlong1", 2);  // only the high half stored
  EXPECT_EQ(U::LoadLongValueFromPref("high", 0xFFFFFFFFLL), (2LL << 32) | 0xFFFFFFFFLL);
}

}  // namespace
