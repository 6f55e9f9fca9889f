#include "engine/platform/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/headless.h"

namespace {

using engine::MainThreadDispatcher;

class DispatcherTest : public testing_support::HeadlessTest {
 protected:
  MainThreadDispatcher& Dispatcher() { return MainThreadDispatcher::Of(Rt()); }
};

TEST_F(DispatcherTest, TasksFromManyThreadsRunOnTheMainThreadInPostOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  int offMainThread = 0;

  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t, poster = Dispatcher().GetPoster()] {
      for (int i = 0; i < kPerThread; ++i)
        poster.Post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMainThread;
          seen[t].push_back(i);
        });
    });
  // Frames run while the producers are still posting.
  while (Dispatcher().Queued() == 0) std::this_thread::yield();
  RunFrames(5);
  for (auto& p : producers) p.join();
  RunFrames(1);

  EXPECT_EQ(offMainThread, 0);
  EXPECT_EQ(Dispatcher().Queued(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "producer " << t;
  }
}

TEST_F(DispatcherTest, ATaskPostedWhileDrainingWaitsForTheNextFrame) {
  int ran = 0;
  Dispatcher().Post([&] {
    ++ran;
    Dispatcher().Post([&] { ++ran; });
  });
  RunFrames(1);
  EXPECT_EQ(ran, 1);
  RunFrames(1);
  EXPECT_EQ(ran, 2);
}

TEST_F(DispatcherTest, AThrowingTaskIsLoggedAndTheRestStillRun) {
  bool after = false;
  Dispatcher().Post([] { throw std::runtime_error("sdk callback broke"); });
  Dispatcher().Post([&] { after = true; });
  RunFrames(1);
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.Contains("sdk callback broke"));
}

TEST(DispatcherLifetime, PostingAfterTheDispatcherIsGoneDropsTheTask) {
  MainThreadDispatcher::Poster poster;
  auto ran = std::make_shared<bool>(false);
  {
    MainThreadDispatcher dispatcher;
    poster = dispatcher.GetPoster();
    EXPECT_TRUE(poster.Post([] {}));
  }
  EXPECT_FALSE(poster.Post([ran] { *ran = true; }));
  EXPECT_FALSE(*ran);
}

}  // namespace
