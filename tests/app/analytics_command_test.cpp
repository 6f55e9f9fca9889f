// `plankrun analytics` on a real queue file: it prints what is queued and changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sdk/analytics_local/event_queue.h"
#include "tests/app/game_process.h"
#include "tests/app/scratch_dir.h"

namespace {

using testing::HasSubstr;

std::int64_t Rows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::int64_t n = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM events", -1, &s, nullptr);
    if (s && sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return n;
}

TEST(AnalyticsCommand, PrintsTheQueueAndLeavesEvenUnreadableRowsInPlace) {
  app_test::ScratchDir scratch;
  const auto dir = scratch.Path() / "data";
  const auto file = dir / sdk::EventQueue::kFileName;
  {
    auto queue = sdk::EventQueue::Open(file);
    ASSERT_TRUE(queue);
    ASSERT_TRUE(queue->Append("s", 1, sdk::kProgressionKind, R"({"status":"start","id":"Level"})"));
    ASSERT_TRUE(queue->Append("s", 2, sdk::kDesignKind, "{not json"));
  }
  const auto run = app_test::RunGame({"analytics", "--data-dir", dir.string()}, scratch.Path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr(R"("status":"start")"));
  EXPECT_THAT(run.output, HasSubstr("skipping unreadable event 2"));
  EXPECT_EQ(Rows(file), 2);
}

}  // namespace
