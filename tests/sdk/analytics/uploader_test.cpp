// The uploader against a real loopback collector: batches, what each answer does to the queue,
// and a collector that never answers.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/core/log.h"
#include "sdk/analytics_local/durable_analytics.h"
#include "sdk/analytics_local/event_queue.h"
#include "tests/sdk/analytics/collector.h"
#include "tests/support/headless.h"

namespace sdk {
namespace {

using analytics_test::Collector;
using analytics_test::Eventually;
using std::chrono::milliseconds;

class UploaderTest : public ::testing::Test {
 protected:
  UploaderTest() {
    engine::Log::SetEcho(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("plankrun-upload-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  ~UploaderTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::unique_ptr<DurableAnalytics> Make(const std::string& url, std::size_t batch = 100,
                                         std::size_t cap = EventQueue::kDefaultCap) {
    DurableAnalytics::Options o;
    o.dataDir = dir_;
    o.collectorUrl = url;
    o.cap = cap;
    o.upload.batchSize = batch;
    o.upload.firstRetry = milliseconds(5);
    o.upload.maxRetry = milliseconds(40);
    o.upload.connectTimeout = milliseconds(2000);
    return std::make_unique<DurableAnalytics>(o);
  }
  static void Send(DurableAnalytics& a, int n, int firstScore = 0) {
    for (int i = 0; i < n; ++i)
      a.NewProgressionEvent(ProgressionStatus::Complete, "Level", firstScore + i);
  }
  std::size_t Queued() { return EventQueue::Open(dir_ / EventQueue::kFileName)->Count(); }
  static std::vector<int> Scores(const nlohmann::json& batch) {
    std::vector<int> out;
    for (const auto& e : batch)
      if (e.contains("score")) out.push_back(e["score"]);
    return out;
  }

  engine::Log::Capture log;
  std::filesystem::path dir_;
};

TEST_F(UploaderTest, PostsTheQueueInBatchesAfterInitialisationAndDeletesWhatWasAccepted) {
  Collector collector;
  auto analytics = Make(collector.Url(), 100);
  Send(*analytics, 250);  // before initialisation: kept, nothing posted yet
  EXPECT_TRUE(collector.Batches().empty());
  analytics->SetEnabledEventSubmission(true);
  analytics->Initialize();
  ASSERT_TRUE(collector.WaitForPosts(3));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));

  const auto batches = collector.Batches();
  ASSERT_EQ(batches.size(), 3u);
  std::vector<int> all;
  for (const auto& b : batches) {
    ASSERT_TRUE(b.is_array());
    for (int s : Scores(b)) all.push_back(s);
  }
  EXPECT_EQ(batches[0].size(), 100u);
  EXPECT_EQ(batches[2].size(), 50u);
  ASSERT_EQ(all.size(), 250u);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(all[i], i);
  const auto& first = batches[0][0];
  EXPECT_EQ(first["kind"], "progression");
  EXPECT_EQ(first["status"], "complete");
  EXPECT_EQ(first["id"], "Level");
  EXPECT_EQ(first["session"], analytics->Session());
  EXPECT_EQ(collector.ContentTypes()[0], "application/json");

  Send(*analytics, 1, 1000);  // later events wake the uploader
  ASSERT_TRUE(collector.WaitForPosts(4));
  EXPECT_EQ(Scores(collector.Batches()[3]), std::vector<int>{1000});

  // Submission off stops the uploader; what is sent meanwhile is kept and goes once it is back.
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  analytics->SetEnabledEventSubmission(false);
  EXPECT_FALSE(analytics->Uploading());
  Send(*analytics, 1, 2000);
  EXPECT_EQ(Queued(), 1u);
  analytics->SetEnabledEventSubmission(true);
  ASSERT_TRUE(collector.WaitForPosts(5));
  EXPECT_EQ(Scores(collector.Batches()[4]), std::vector<int>{2000});
}

TEST_F(UploaderTest, ServerErrorsTimeoutsAndThrottlingAreRetriedUntilAccepted) {
  Collector collector({500, 503, 408, 429, 200, 500});
  auto analytics = Make(collector.Url());
  Send(*analytics, 3);  // queued first, so every attempt carries the same batch
  analytics->Initialize();
  ASSERT_TRUE(collector.WaitForPosts(5));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  for (const auto& b : collector.Batches()) EXPECT_EQ(Scores(b), (std::vector<int>{0, 1, 2}));

  // A success starts the back-off afresh: after four failures had grown it to its 40 ms ceiling,
  // the next failure waits no more than the first wait (5 ms) again.
  Send(*analytics, 1, 100);
  ASSERT_TRUE(collector.WaitForPosts(7));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  std::vector<long> waits;
  for (const std::string& line : log.Lines())
    if (const auto at = line.find("retrying in "); at != std::string::npos)
      waits.push_back(std::stol(line.substr(at + 12)));
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_GE(waits[3], 20) << "the fourth failure waits half its 40 ms or more";
  EXPECT_LE(waits[4], 5);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(UploaderTest, ARefusedConnectionKeepsTheEventsAndRetries) {
  auto analytics = Make("http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/collect");
  analytics->Initialize();
  Send(*analytics, 2);
  auto retries = [&] {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.find("retrying in") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(Eventually([&] { return retries() >= 3; }));
  analytics.reset();
  EXPECT_EQ(Queued(), 2u);
}

TEST_F(UploaderTest, OnlyTheEventsTheCollectorRefusesAloneAreDroppedAndReported) {
  for (int status : {400, 413, 422}) {
    SCOPED_TRACE(status);
    // Any batch holding score 5 or 7 is refused as a whole.
    auto refuses = [status](const nlohmann::json& batch) {
      for (int s : Scores(batch))
        if (s == 5 || s == 7) return status;
      return 200;
    };
    Collector collector(refuses);
    auto analytics = Make(collector.Url(), 4);
    Send(*analytics, 10);
    analytics->Initialize();
    ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
    analytics.reset();

    std::vector<int> delivered;
    std::int64_t reported = 0;
    for (const auto& b : collector.Batches()) {
      if (refuses(b) != 200) continue;
      for (int s : Scores(b)) delivered.push_back(s);
      for (const auto& e : b)
        if (e["kind"] == "dropped") reported += e["count"].get<std::int64_t>();
    }
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4, 6, 8, 9}));
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(EventQueue::Open(dir_ / EventQueue::kFileName)->Dropped(), 0);
    EXPECT_EQ(log.Errors().size(), 2u);
    log.Clear();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
}

TEST_F(UploaderTest, AWrongAddressOrKeyKeepsEverythingAndSaysSoOnce) {
  for (int status : {401, 403, 404}) {
    SCOPED_TRACE(status);
    Collector collector({status, status, status});
    auto analytics = Make(collector.Url());
    Send(*analytics, 3);
    analytics->Initialize();
    ASSERT_TRUE(collector.WaitForPosts(4));
    ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
    analytics.reset();
    for (const auto& b : collector.Batches()) EXPECT_EQ(Scores(b), (std::vector<int>{0, 1, 2}));
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    // It waits the longest at once: the ceiling's upper half.
    const auto at = errors[0].find("every ");
    ASSERT_NE(at, std::string::npos) << errors[0];
    EXPECT_GE(std::stoi(errors[0].substr(at + 6)), 20) << errors[0];
    log.Clear();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
}

TEST_F(UploaderTest, ASuccessStartsTheBackOffAgain) {
  Collector collector({500, 200, 500});
  auto analytics = Make(collector.Url());
  Send(*analytics, 1);
  analytics->Initialize();
  ASSERT_TRUE(collector.WaitForPosts(2));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  Send(*analytics, 1, 1);
  ASSERT_TRUE(collector.WaitForPosts(4));
  std::vector<int> waits;
  for (const auto& line : log.Lines())
    if (const auto at = line.find("retrying in "); at != std::string::npos)
      waits.push_back(std::stoi(line.substr(at + 12)));
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[1], waits[0]);
}

TEST_F(UploaderTest, TurningSubmissionOffStopsTheUploaderUntilItIsTurnedOn) {
  Collector collector;
  auto analytics = Make(collector.Url());
  analytics->Initialize();
  Send(*analytics, 1);
  ASSERT_TRUE(collector.WaitForPosts(1));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  analytics->SetEnabledEventSubmission(false);
  EXPECT_FALSE(analytics->Uploading());
  Send(*analytics, 1, 1);
  std::this_thread::sleep_for(milliseconds(100));  // long enough for a running uploader to post
  EXPECT_EQ(collector.Batches().size(), 1u);
  EXPECT_EQ(Queued(), 1u);
  analytics->SetEnabledEventSubmission(true);
  ASSERT_TRUE(collector.WaitForPosts(2));
  EXPECT_EQ(Scores(collector.Batches()[1]), std::vector<int>{1});
}

TEST_F(UploaderTest, EventsTheCapTrimsFromABatchInFlightAreNotReportedDropped) {
  std::promise<void> arrived;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  Collector collector([&](const nlohmann::json&) {
    if (first.exchange(false)) {
      arrived.set_value();
      released.wait();
    }
    return 200;
  });
  auto analytics = Make(collector.Url(), 100, 4);
  Send(*analytics, 4);
  analytics->Initialize();
  arrived.get_future().wait();
  Send(*analytics, 2, 4);  // trims 0 and 1, which the collector is taking right now
  release.set_value();
  ASSERT_TRUE(collector.WaitForPosts(2));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  const auto batches = collector.Batches();
  EXPECT_EQ(Scores(batches[0]), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(batches[1].size(), 2u);
  EXPECT_EQ(Scores(batches[1]), (std::vector<int>{4, 5})) << "no dropped entry: all were sent";
  EXPECT_EQ(EventQueue::Open(dir_ / EventQueue::kFileName)->Dropped(), 0);
}

TEST_F(UploaderTest, TheNextBatchReportsWhatTheCapDropped) {
  Collector collector;
  auto analytics = Make(collector.Url(), 100, 4);
  Send(*analytics, 7);
  analytics->Initialize();
  ASSERT_TRUE(collector.WaitForPosts(1));
  const auto batch = collector.Batches()[0];
  ASSERT_EQ(batch.size(), 5u);
  EXPECT_EQ(batch[0], (nlohmann::json{{"kind", "dropped"}, {"count", 3}}));
  EXPECT_EQ(Scores(batch), (std::vector<int>{3, 4, 5, 6}));
  ASSERT_TRUE(Eventually([&] { return Queued() == 0; }));
  EXPECT_EQ(EventQueue::Open(dir_ / EventQueue::kFileName)->Dropped(), 0);
}

TEST_F(UploaderTest, AddressesOtherThanHttpAreRefusedAndNothingIsPosted) {
  auto analytics = Make("file:///tmp/collect");
  analytics->Initialize();
  Send(*analytics, 1);
  EXPECT_FALSE(analytics->Uploading());
  EXPECT_EQ(Queued(), 1u);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0].find("file:"), std::string::npos) << "the address is not logged";
}

// A collector that accepts the connection and never answers: the game's frames and sends go on,
// and closing the SDK cuts the post short.
class SilentCollectorTest : public testing_support::HeadlessTest {};

TEST_F(SilentCollectorTest, DoesNotStallTheGame) {
  net_test::RawServer silent([](int socket) {
    net_test::ReadRequestHead(socket);
    char byte;
    while (::recv(socket, &byte, 1, 0) > 0) {
    }
  });
  DurableAnalytics::Options o;
  o.dataDir = TempDir();
  o.collectorUrl = silent.Url("/collect");
  o.upload.requestTimeout = milliseconds(3'600'000);
  auto analytics = std::make_unique<DurableAnalytics>(o);
  analytics->Initialize();
  for (int frame = 0; frame < 120; ++frame) {
    analytics->NewProgressionEvent(ProgressionStatus::Start, "Level");
    RunFrames(1);
  }
  analytics.reset();  // returns although the post is still waiting for its answer
  EXPECT_EQ(EventQueue::Open(TempDir() / EventQueue::kFileName)->Count(), 120u);
}

}  // namespace
}  // namespace sdk
