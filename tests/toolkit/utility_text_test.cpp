#include "toolkit/utility_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "toolkit/utility_numbers.h"

namespace {

namespace U = plankrun::Utility;
using Strings = std::vector<std::string>;

TEST(UtilityNumbers, IsZeroIsStrictlyBelowTenTimesZero) {
  struct Case {
    float value;
    bool zero;
  };
  const Case cases[] = {{0.0f, true},    {9.9e-6f, true}, {-9.9e-6f, true}, {1e-5f, false},
                        {-1e-5f, false}, {U::Zero, true}, {1.0f, false},    {std::nanf(""), false}};
  for (const Case& c : cases) EXPECT_EQ(U::IsZero(c.value), c.zero) << c.value;
  EXPECT_FLOAT_EQ(U::Zero, 1e-6f);
}

TEST(UtilityNumbers, ConstantVectorsAndConversions) {
  EXPECT_EQ(U::InValidVector, engine::Vec3(-3.4028235e38f));
  EXPECT_EQ(U::OffScreenPosition, engine::Vec3(-9999.0f));
  EXPECT_EQ(U::Vec2To3({1, 2}), engine::Vec3(1, 2, 0));
  EXPECT_EQ(U::Vec3To2({1, 2}), engine::Vec2(1, 2));
}

TEST(UtilityNumbers, Vector3FromStringTakesTwoOrThreeParts) {
  struct Case {
    const char* text;
    engine::Vec3 expected;
  };
  const Case cases[] = {{"1,2", {1, 2, 0}},
                        {"1.5,-2,3.25", {1.5f, -2, 3.25f}},
                        {" 1 , 2 , 3 ", {1, 2, 3}},
                        {"1,2,3,junk", {1, 2, 3}},
                        {"+1e2,0,0", {100, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(U::Vector3FromString(c.text), c.expected) << c.text;

  for (const char* bad : {"", "1", "1;2", "1,x", "1,,2", "1,2,", "1.2.3,4", "0x1,2"})
    EXPECT_THROW(U::Vector3FromString(bad), std::invalid_argument) << bad;
  EXPECT_THROW(U::Vector3FromString("1e99,0"), std::out_of_range);
  EXPECT_THROW(U::Vector3FromString("0,-4e38"), std::out_of_range);
  // Too small for a float is a valid number that rounds to 0; the smallest floats still read.
  for (const char* tiny : {"1e-50, 0", "0,-1e-50", "0.000001e-40,0", "0,0,1e-999999999999"})
    EXPECT_EQ(U::Vector3FromString(tiny), engine::Vec3(0)) << tiny;
  EXPECT_EQ(U::Vector3FromString("1e-45,0").x, std::numeric_limits<float>::denorm_min());
  EXPECT_THROW(U::Vector3FromString("1e999999999999,0"), std::out_of_range);
}

TEST(UtilityText, SplitAndJoin) {
  EXPECT_EQ(U::StringToStringList(""), Strings{""});
  EXPECT_EQ(U::StringToStringList("a,,b,"), (Strings{"a", "", "b", ""}));
  EXPECT_EQ(U::StringListToString({"solo"}), "solo");
  EXPECT_EQ(U::StringListToString({"a", "", "b"}), "a,,b");
  EXPECT_THROW(U::StringListToString({}), std::invalid_argument);

  EXPECT_EQ(U::ListToString(std::vector<int>{}), "");
  EXPECT_EQ(U::ListToString(std::vector<int>{4, -5}), "4,-5");
  EXPECT_EQ(U::ListToString(std::vector<float>{0.1f, 2.0f}), "0.1,2");
  EXPECT_EQ(U::ListToString(std::vector<bool>{true, false}), "true,false");
  EXPECT_EQ(U::ListToString(std::vector<char>{'x', 'y'}), "x,y");
}

TEST(UtilityText, StringToIntListParsesEveryPart) {
  EXPECT_EQ(U::StringToIntList(""), std::vector<int>{});
  EXPECT_EQ(U::StringToIntList("4,5"), (std::vector<int>{4, 5}));
  EXPECT_EQ(U::StringToIntList("-7, +8"), (std::vector<int>{-7, 8}));
  EXPECT_EQ(U::StringToIntList("2147483647,-2147483648"),
            (std::vector<int>{2147483647, -2147483647 - 1}));
  for (const char* bad : {"4,", ",4", "4,x", "4.5", "1 2", "+", "-", "+-3"})
    EXPECT_THROW(U::StringToIntList(bad), std::invalid_argument) << bad;
  EXPECT_THROW(U::StringToIntList("2147483648"), std::out_of_range);
}

TEST(UtilityText, BoolAndByteLists) {
  const std::uint8_t bytes[] = {0, 1, 2, 255};
  EXPECT_EQ(U::ByteToBoolList(bytes), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(U::BoolToIntList({true, false, true}), (std::vector<int>{1, 0, 1}));
}

TEST(UtilityText, SmallTextHelpers) {
  EXPECT_EQ(U::GetLongestStringInList({}), "");
  EXPECT_EQ(U::GetLongestStringInList({"ab", "cd"}), "cd");
  EXPECT_EQ(U::GetLongestStringInList({"abc", "de", "fgh", "i"}), "fgh");
  // Characters, not bytes: three two-byte letters beat four one-byte ones, and tie with three.
  EXPECT_EQ(U::GetLongestStringInList({"\u00e9\u00e9\u00e9\u00e9", "abcde"}), "abcde");
  EXPECT_EQ(U::GetLongestStringInList({"\u00e9\u00e9\u00e9", "ab"}), "\u00e9\u00e9\u00e9");
  EXPECT_EQ(U::GetLongestStringInList({"\u00e9\u00e9\u00e9", "abc"}), "abc");
  EXPECT_EQ(U::GetLongestStringInList({"abcd", "\u00e9\u00e9\u00e9"}), "abcd");
  EXPECT_EQ(U::GetLongestStringInList({"\U0001F600\U0001F600", "abc"}), "abc");

  EXPECT_EQ(U::StripDeviceId("pixel_ABC_1", '_'), "ABC_1");
  EXPECT_EQ(U::StripDeviceId("plain", '_'), "plain");
  EXPECT_EQ(U::StripDeviceId("trailing_", '_'), "");

  EXPECT_EQ(U::ReplaceCharacters("a-b-ca", '_', U"a-"), "__b_c_");
  EXPECT_EQ(U::ReplaceCharacters("abc", '_', {}), "abc");
  // Whole characters are replaced, by whole characters; a byte of one never matches alone.
  EXPECT_EQ(U::ReplaceCharacters("caf\u00e9 \u00e0", '_', U"\u00e9"), "caf_ \u00e0");
  EXPECT_EQ(U::ReplaceCharacters("a-b", U'\u00e9', U"-"), "a\u00e9b");
  EXPECT_EQ(U::ReplaceCharacters("\u00e9\U0001F600", '?', U"\U0001F600\xC3"), "\u00e9?");
  EXPECT_EQ(U::ReplaceCharacters("a\xC3-\xFF", '_', U"-\xC3\xFF"), "a\xC3_\xFF")
      << "bytes that are not UTF-8 are kept";
  EXPECT_THROW(U::ReplaceCharacters("a", U'\xD800', U"a"), std::invalid_argument);
}

TEST(UtilityText, FormatNumberAndTime) {
  struct Case {
    int n;
    const char* number;
    const char* time;
  };
  const Case cases[] = {
      {0, "00", "00 : 00"},    {7, "07", "00 : 07"},      {10, "10", "00 : 10"},
      {59, "59", "00 : 59"},   {65, "65", "01 : 05"},     {599, "599", "09 : 59"},
      {600, "600", "10 : 00"}, {3599, "3599", "59 : 59"}, {6000, "6000", "100 : 00"},
      {-5, "-5", "-00 : 05"},  {-65, "-65", "-01 : 05"}};
  for (const Case& c : cases) {
    EXPECT_EQ(U::FormatNumber(c.n), c.number) << c.n;
    EXPECT_EQ(U::FormatTime(c.n), c.time) << c.n;
  }
  EXPECT_EQ(U::FormatTime(std::numeric_limits<int>::min()), "-35791394 : 08");
}

TEST(UtilityLists, AreListsSameIgnoresOrderAndRepetition) {
  struct Case {
    std::vector<int> a, b;
    bool same;
  };
  const Case cases[] = {{{1, 1, 2}, {2, 1}, true},
                        {{1, 2}, {1, 3}, false},
                        {{}, {}, true},
                        {{1}, {}, false},
                        {{1, 2}, {1, 2, 3}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(U::AreListsSame(c.a, c.b), c.same)
        << U::ListToString(c.a) << " | " << U::ListToString(c.b);
    EXPECT_EQ(U::AreListsSame(c.b, c.a), c.same);
  }
}

TEST(UtilityLists, RemoveDuplicatesAndSwap) {
  EXPECT_EQ(U::RemoveDuplicates(Strings{"b", "a", "b", "c", "a"}), (Strings{"b", "a", "c"}));
  std::vector<int> list{1, 2, 3};
  U::SwapListItems(list, 0, 2);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  U::SwapListItems(list, 1, 1);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  EXPECT_THROW(U::SwapListItems(list, 0, 3), std::out_of_range);
  EXPECT_THROW(U::SwapListItems(list, -1, 0), std::out_of_range);
}

TEST(UtilityLists, PrintListWritesOneLineAtTheAskedLevel) {
  engine::Log::SetEcho(false);
  engine::Log::Capture log;
  U::PrintList(std::vector<int>{1, 2}, "Scores", false);
  U::PrintList(std::vector<int>{}, "", true);
  // The log keeps every call on one line: it writes the final line break escaped.
  EXPECT_EQ(log.Lines(), (Strings{"Scores 1,2\\n", "\\n"}));
  EXPECT_EQ(log.Errors(), Strings{"\\n"});
}

}  // namespace
