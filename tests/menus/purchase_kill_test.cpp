// A purchase killed at any moment never keeps the level without its price, nor the reverse.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/storage/preference_store.h"
#include "flow/saved_data.h"
#include "menus/level_purchase.h"
#include "tests/support/headless.h"

namespace plankrun {
namespace {

constexpr int kStartApples = 300;
constexpr int kPrices[] = {0, 50, 100, 150};

// Apples plus what the bought levels cost: a purchase moves value, it never makes or loses any.
int Worth() {
  int worth = LoadInt(keys::kNumberOfApples);
  for (char c : LoadString(keys::kPlayerLevelData)) worth += kPrices[c - '0'];
  return worth;
}

using PurchaseKillTest = testing_support::HeadlessTest;

TEST_F(PurchaseKillTest, KilledPurchasesKeepLevelsAndApplesTogether) {
  const auto file = TempDir() / "kill.sqlite";
  {
    engine::PreferenceStore::Install(engine::PreferenceStore::Open(file));
    SaveInt(keys::kNumberOfApples, kStartApples);
    engine::PreferenceStore::Install(nullptr);
  }
  std::mt19937 random(7);
  int bought = 0;
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    if (child == 0) {
      // Buys the levels over and over, refunding in between, until it is killed.
      engine::PreferenceStore::Install(engine::PreferenceStore::Open(file));
      for (;;) {
        for (int level = 1; level <= 3; ++level) PurchaseLevel(level, kPrices[level]);
        SaveString(keys::kPlayerLevelData, "");
        SaveInt(keys::kNumberOfApples, kStartApples);
      }
    }
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000 + 500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = engine::PreferenceStore::Open(file);
    engine::PreferenceStore::Install(std::move(store));
    const std::string levels = LoadString(keys::kPlayerLevelData);
    bought += static_cast<int>(levels.size());
    // The refund is two writes of its own, so between them the test allows exactly that state.
    const bool refunding = levels.empty() && LoadInt(keys::kNumberOfApples) < kStartApples;
    if (!refunding) {
      EXPECT_EQ(Worth(), kStartApples)
          << "levels \"" << levels << "\" with " << LoadInt(keys::kNumberOfApples) << " apples";
    }
    engine::PreferenceStore::Install(nullptr);
  }
  EXPECT_GT(bought, 0) << "the child never got to buy anything";
}

}  // namespace
}  // namespace plankrun
