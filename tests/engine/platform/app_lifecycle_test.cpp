#include "engine/platform/app_lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "tests/support/headless.h"

namespace {

using engine::AppEvent;
using engine::AppLifecycle;

struct Ticker : engine::Component {
  int updates = 0;
  int steps = 0;
  int calls = 0;
  void OnUpdate() override { ++updates; }
  void OnPhysicsStep() override { ++steps; }
  void Tick() { ++calls; }
};

class AppLifecycleTest : public testing_support::HeadlessTest {
 protected:
  AppLifecycleTest() : life(AppLifecycle::Of(Rt())) {
    ticker = &Rt().CreateObject("ticker").AddComponent<Ticker>();
    life.AddListener([this](AppEvent e) { heard.push_back(e); });
  }

  AppLifecycle& life;
  Ticker* ticker = nullptr;
  std::vector<AppEvent> heard;
};

TEST_F(AppLifecycleTest, BackgroundStopsGameTimeAndTheForegroundResumesWithoutAJump) {
  ticker->Invoke(&Ticker::Tick, 0.5f);
  RunFrames(6, 0.02f);
  const double before = engine::Time::Now();
  const int updates = ticker->updates, steps = ticker->steps;

  life.Raise(AppEvent::WillEnterBackground);
  life.Raise(AppEvent::DidEnterBackground);  // already there: nothing new
  EXPECT_TRUE(life.InBackground());
  RunFrames(100, 0.02f);                      // two seconds of frames while away
  life.Raise(AppEvent::WillEnterForeground);  // the surface is not back yet: still paused
  RunFrames(10, 0.02f);
  EXPECT_DOUBLE_EQ(engine::Time::Now(), before);
  EXPECT_EQ(ticker->updates, updates);
  EXPECT_EQ(ticker->steps, steps);
  EXPECT_EQ(ticker->calls, 0);  // a scheduled call waits in game time too

  life.Raise(AppEvent::DidEnterForeground);
  EXPECT_FALSE(life.InBackground());
  RunFrames(1, 0.02f);
  EXPECT_NEAR(engine::Time::Now(), before + 0.02, 1e-9);
  EXPECT_FLOAT_EQ(engine::Time::Delta(), 0.02f);
  EXPECT_EQ(ticker->updates, updates + 1);
  EXPECT_EQ(ticker->steps, steps + 1);
  RunFrames(20, 0.02f);
  EXPECT_EQ(ticker->calls, 1);
  EXPECT_EQ(heard,
            (std::vector<AppEvent>{AppEvent::WillEnterBackground, AppEvent::WillEnterForeground,
                                   AppEvent::DidEnterForeground}));
}

TEST_F(AppLifecycleTest, EitherBackgroundEventPausesAndAStrayForegroundDoesNothing) {
  life.Raise(AppEvent::DidEnterForeground);  // was never away
  life.Raise(AppEvent::LowMemory);           // does not pause
  EXPECT_FALSE(Rt().Paused());
  life.Raise(AppEvent::DidEnterBackground);  // a system that skips "will"
  EXPECT_TRUE(Rt().Paused());
  EXPECT_EQ(heard, (std::vector<AppEvent>{AppEvent::LowMemory, AppEvent::DidEnterBackground}));
}

TEST_F(AppLifecycleTest, TheBackgroundLeavesEverySaveInTheDatabaseFileItself) {
  const std::filesystem::path wal = TempDir() / "prefs.sqlite-wal";
  ASSERT_TRUE(engine::Prefs().SetInt("NumberOfApples", 12));
  ASSERT_TRUE(engine::Prefs().SetString("PlayerLevelData", "1,0,0,0"));
  ASSERT_GT(std::filesystem::file_size(wal), 0u);  // committed, but only in the log so far

  life.Raise(AppEvent::WillEnterBackground);
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
  // The file alone, copied as a backup would copy it, holds both values.
  const auto copy = TempDir() / "copy.sqlite";
  std::filesystem::copy_file(TempDir() / "prefs.sqlite", copy);
  auto restored = engine::PreferenceStore::Open(copy);
  EXPECT_EQ(restored->GetInt("NumberOfApples"), 12);
  EXPECT_EQ(restored->GetString("PlayerLevelData"), "1,0,0,0");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AppLifecycleTest, RemovedListenersHearNothing) {
  int count = 0;
  const int id = life.AddListener([&](AppEvent) { ++count; });
  life.Raise(AppEvent::LowMemory);
  life.RemoveListener(id);
  life.Raise(AppEvent::LowMemory);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(&AppLifecycle::Of(Rt()), &life);  // one per runtime
}

TEST(AppEventNames, RoundTripAndUnknown) {
  for (AppEvent e :
       {AppEvent::WillEnterBackground, AppEvent::DidEnterBackground, AppEvent::WillEnterForeground,
        AppEvent::DidEnterForeground, AppEvent::LowMemory})
    EXPECT_EQ(engine::AppEventFromName(engine::AppEventName(e)), e);
  EXPECT_FALSE(engine::AppEventFromName("background"));
}

}  // namespace
