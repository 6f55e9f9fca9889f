#include "toolkit/utility_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"

namespace {

namespace U = plankrun::Utility;

constexpr int kDraws = 500;

std::vector<int> Iota(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

class UtilityRandom : public ::testing::Test {
 protected:
  UtilityRandom() { engine::Log::SetEcho(false); }
  engine::Log::Capture log;
};

TEST_F(UtilityRandom, WeightedDrawOnlyPicksPositiveWeights) {
  for (int i = 0; i < kDraws; ++i) ASSERT_EQ(U::WeightedRandomValueIndex(std::vector{0, 5, 0}), 1);

  std::set<int> seen;
  for (int i = 0; i < kDraws; ++i) seen.insert(U::WeightedRandomValueIndex(std::vector{3, 0, 1}));
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UtilityRandom, WeightedDrawWithAllZeroWeightsLogsAndPicksAnyIndex) {
  std::set<int> seen;
  for (int i = 0; i < kDraws; ++i) seen.insert(U::WeightedRandomValueIndex(std::vector{0, 0, 0}));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "every index, the last one included";
  EXPECT_EQ(log.Errors(), std::vector<std::string>(
                              kDraws, "Error : Random value : 0 Total W : 0 : array : 0,0,0"));
}

TEST_F(UtilityRandom, WeightedDrawRefusesBrokenWeights) {
  EXPECT_THROW(U::WeightedRandomValueIndex(std::vector<int>{}), std::invalid_argument);
  EXPECT_THROW(U::WeightedRandomValueIndex(std::vector{1, -1, 5}), std::invalid_argument);
  EXPECT_THROW(U::WeightedRandomValueIndex(std::vector{2147483647, 1}), std::overflow_error);
  EXPECT_NO_THROW(U::WeightedRandomValueIndex(std::vector{2147483646, 1}));
}

TEST_F(UtilityRandom, RandomElementComesFromTheList) {
  const std::vector<int> list{4, 8, 15};
  std::set<int> seen;
  for (int i = 0; i < kDraws; ++i) seen.insert(U::GetARandomElement(list));
  EXPECT_EQ(seen, (std::set<int>{4, 8, 15}));
  EXPECT_THROW(U::GetARandomElement(std::vector<int>{}), std::invalid_argument);
}

TEST_F(UtilityRandom, RandomElementsTakeAtMostTheCountAndLeaveTheInput) {
  const std::vector<int> list = Iota(8);
  struct Case {
    int nItems;
    std::size_t size;
  };
  for (const Case c : {Case{0, 0}, Case{-3, 0}, Case{3, 3}, Case{8, 8}, Case{20, 8}}) {
    std::vector<int> picked = U::GetRandomElements(list, c.nItems);
    ASSERT_EQ(picked.size(), c.size) << c.nItems;
    std::sort(picked.begin(), picked.end());
    EXPECT_TRUE(std::adjacent_find(picked.begin(), picked.end()) == picked.end());
    EXPECT_TRUE(std::includes(list.begin(), list.end(), picked.begin(), picked.end()));
  }
  EXPECT_EQ(list, Iota(8));

  // Past the count: every item, and not always in the input's order.
  bool reordered = false;
  for (int i = 0; i < 50 && !reordered; ++i) reordered = U::GetRandomElements(list, 20) != list;
  EXPECT_TRUE(reordered);
}

TEST_F(UtilityRandom, WholeShuffleIsAPermutation) {
  std::vector<int> empty, one{7};
  U::ShuffleList(empty);
  U::ShuffleList(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{7});

  std::set<std::vector<int>> orders;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> list = Iota(3);
    U::ShuffleList(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, Iota(3));
    orders.insert(list);
  }
  EXPECT_EQ(orders.size(), 6u);  // every order of three items turns up
}

TEST_F(UtilityRandom, RangeShuffleTouchesOnlyItsRange) {
  bool moved = false;
  for (int i = 0; i < 50; ++i) {
    std::vector<int> list = Iota(10);
    U::ShuffleList(list, 2, 5);
    for (int p : {0, 1, 6, 7, 8, 9}) ASSERT_EQ(list[static_cast<std::size_t>(p)], p);
    std::vector<int> range(list.begin() + 2, list.begin() + 6);
    moved = moved || range != std::vector<int>{2, 3, 4, 5};
    std::sort(range.begin(), range.end());
    ASSERT_EQ(range, (std::vector<int>{2, 3, 4, 5}));
  }
  EXPECT_TRUE(moved);
}

TEST_F(UtilityRandom, RangeShuffleBounds) {
  std::vector<int> list = Iota(4);
  U::ShuffleList(list, 3, 1);   // an empty range: nothing happens
  U::ShuffleList(list, 9, -4);  // still empty, whatever the bounds
  U::ShuffleList(list, 2, 2);
  EXPECT_EQ(list, Iota(4));
  EXPECT_THROW(U::ShuffleList(list, -1, 2), std::out_of_range);
  EXPECT_THROW(U::ShuffleList(list, 1, 4), std::out_of_range);
  EXPECT_EQ(list, Iota(4));
}

TEST(UtilityUuid, CarriesVersionAndVariant) {
  const U::Uuid a = U::NewRandomUuid(), b = U::NewRandomUuid();
  EXPECT_NE(a, b);
  EXPECT_EQ(a[6] >> 4, 4);
  EXPECT_EQ(a[8] >> 6, 2);
}

}  // namespace
