// The queue on disk: the cap, rows that do not decode, and a process killed right after a send.
#include "sdk/analytics_local/event_queue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sdk/analytics_local/durable_analytics.h"
#include "tests/support/headless.h"

namespace sdk {
namespace {

class EventQueueTest : public testing_support::HeadlessTest {
 protected:
  std::filesystem::path File() const { return TempDir() / EventQueue::kFileName; }
};

TEST_F(EventQueueTest, PastTheCapTheOldestGoAndAreCounted) {
  auto queue = EventQueue::Open(File(), 5);
  ASSERT_TRUE(queue);
  for (int i = 1; i <= 8; ++i)
    ASSERT_TRUE(queue->Append("s", i, kDesignKind, R"({"n":)" + std::to_string(i) + "}"));
  EXPECT_EQ(queue->Count(), 5u);
  EXPECT_EQ(queue->Dropped(), 3);
  const auto events = queue->Peek(10);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events.front().body["n"], 4);
  EXPECT_EQ(events.back().body["n"], 8);

  // A batch that reported 3 was accepted while 1 more was dropped: that one is still owed.
  ASSERT_TRUE(queue->Append("s", 9, kDesignKind, "{}"));
  ASSERT_TRUE(queue->ForgetDropped(3));
  EXPECT_EQ(queue->Dropped(), 1);
  ASSERT_TRUE(queue->RemoveBatch(events));
  EXPECT_EQ(queue->Count(), 1u);
}

TEST_F(EventQueueTest, RowsThatDoNotDecodeAreDroppedWithAnErrorAndDoNotBlockTheRest) {
  ASSERT_TRUE(EventQueue::Open(File()));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO events (session, time_ms, kind, body) VALUES"
                         " ('s', 1, 'design', '{not json'),"
                         " ('s', 2, 'unknown', '{}'),"
                         " ('s', 3, 'progression', '[1,2]'),"
                         " ('s', 4, 'progression', '{\"status\":\"start\",\"id\":\"Level\"}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  // A reader that only looks skips them and leaves every row where it was.
  {
    auto reader = EventQueue::OpenReadOnly(File());
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->Peek(10).size(), 1u);
    EXPECT_EQ(reader->Count(), 4u);
    EXPECT_EQ(log.Errors().size(), 3u);
    log.Clear();
  }
  EXPECT_FALSE(EventQueue::OpenReadOnly(TempDir() / "none.db"));
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "none.db"));
  log.Clear();

  auto queue = EventQueue::Open(File());
  const auto events = queue->Peek(10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].timeMs, 4);
  EXPECT_EQ(queue->Count(), 1u);
  EXPECT_EQ(log.Errors().size(), 3u);
}

TEST_F(EventQueueTest, EventsSurviveAProcessKilledRightAfterTheSend) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    DurableAnalytics::Options options;
    options.dataDir = TempDir();
    DurableAnalytics analytics(options);
    analytics.NewProgressionEvent(ProgressionStatus::Start, "Level");
    analytics.NewProgressionEvent(ProgressionStatus::Complete, "Level", 12);
    analytics.NewDesignEvent("PlayBtnClicked", 1.0f, {{"score", 99}, {"GameOver", true}});
    const char sent = 1;
    if (write(ready[1], &sent, 1) != 1) _exit(1);
    for (;;) pause();  // killed here, with the SDK still open
  }
  close(ready[1]);
  char sent = 0;
  ASSERT_EQ(read(ready[0], &sent, 1), 1);
  close(ready[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto queue = EventQueue::Open(File());
  const auto events = queue->Peek(10);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].body.dump(), R"({"status":"complete","id":"Level","score":12})");
  EXPECT_EQ(events[2].body["fields"].dump(), R"({"score":99,"GameOver":true})");
}

}  // namespace
}  // namespace sdk
