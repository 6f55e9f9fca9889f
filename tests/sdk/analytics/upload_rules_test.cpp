// What the uploader does with each collector answer, how long it waits, which addresses it takes.
#include <gtest/gtest.h>

#include "sdk/analytics_local/collector_answer.h"
#include "sdk/analytics_local/durable_analytics.h"
#include "sdk/analytics_local/retry_backoff.h"

namespace sdk {
namespace {

TEST(UploadRules, AnswersDecideTheBatch) {
  struct Case {
    bool networkError;
    long status;
    AnswerAction action;
  };
  const Case cases[] = {
      {true, 0, AnswerAction::Retry},     {false, 200, AnswerAction::Delete},
      {false, 204, AnswerAction::Delete}, {false, 299, AnswerAction::Delete},
      {false, 301, AnswerAction::Retry},  {false, 400, AnswerAction::Split},
      {false, 413, AnswerAction::Split},  {false, 422, AnswerAction::Split},
      {false, 401, AnswerAction::Hold},   {false, 403, AnswerAction::Hold},
      {false, 404, AnswerAction::Hold},   {false, 499, AnswerAction::Hold},
      {false, 408, AnswerAction::Retry},  {false, 429, AnswerAction::Retry},
      {false, 500, AnswerAction::Retry},  {false, 503, AnswerAction::Retry},
      {false, 100, AnswerAction::Retry},
  };
  for (const Case& c : cases) {
    engine::HttpResult r;
    r.networkError = c.networkError;
    r.status = c.status;
    EXPECT_EQ(ActionFor(r), c.action) << c.status;
  }
}

TEST(UploadRules, BackOffDoublesWithJitterUpToItsCeilingAndResets) {
  using std::chrono::milliseconds;
  RetryBackoff backoff(milliseconds(100), milliseconds(1000), 42);
  const std::int64_t fulls[] = {100, 200, 400, 800, 1000, 1000, 1000};
  bool jittered = false;
  for (std::int64_t full : fulls) {
    const auto wait = backoff.Next().count();
    EXPECT_GE(wait, full / 2);
    EXPECT_LE(wait, full);
    jittered |= wait != full;
  }
  EXPECT_TRUE(jittered);
  for (int i = 0; i < 100; ++i) backoff.Next();  // no overflow after many failures
  EXPECT_LE(backoff.Next().count(), 1000);
  backoff.Reset();
  const auto first = backoff.Next();
  EXPECT_LE(first.count(), 100);
  backoff.Reset();
  EXPECT_EQ(backoff.Next(), first) << "one client's waits repeat after a reset";

  // A refusal only the other side can mend waits the longest at once, and stays there.
  backoff.Reset();
  EXPECT_GE(backoff.Longest().count(), 500);
  EXPECT_GE(backoff.Next().count(), 500);
}

TEST(UploadRules, OnlyHttpAndHttpsCollectors) {
  EXPECT_TRUE(IsCollectorUrl("http://127.0.0.1:8080/collect"));
  EXPECT_TRUE(IsCollectorUrl("HTTPS://collector.example/e"));
  for (const char* bad : {"", "ftp://host/x", "file:///etc/passwd", "http://", "https:///path",
                          "127.0.0.1:80", "javascript:alert(1)"})
    EXPECT_FALSE(IsCollectorUrl(bad)) << bad;
}

}  // namespace
}  // namespace sdk
