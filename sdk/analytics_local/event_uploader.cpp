#include "sdk/analytics_local/event_uploader.h"

#include <algorithm>

#include "sdk/analytics_local/collector_answer.h"
#include "sdk/analytics_local/event_queue.h"
#include "sdk/analytics_local/retry_backoff.h"

namespace sdk {
namespace {

constexpr std::string_view kContentType = "application/json";
constexpr std::chrono::milliseconds kIdleWait{60'000};  // a Wake ends it sooner

}  // namespace

std::string BatchBody(const std::vector<AnalyticsEvent>& events, std::int64_t dropped) {
  nlohmann::ordered_json batch = nlohmann::ordered_json::array();
  if (dropped > 0) batch.push_back({{"kind", "dropped"}, {"count", dropped}});
  for (const AnalyticsEvent& e : events) batch.push_back(ToJson(e));
  return batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

EventUploader::EventUploader(std::filesystem::path queueFile, std::string url, std::size_t cap,
                             UploadSettings settings, Reporter report)
    : queueFile_(std::move(queueFile)),
      url_(std::move(url)),
      cap_(cap),
      settings_(settings),
      report_(std::move(report)) {
  http_.settings.connectTimeout = settings_.connectTimeout;
  http_.settings.totalTimeout = settings_.requestTimeout;
  http_.settings.maxRedirects = 0;  // a batch goes to the address given, nowhere else
  thread_ = std::thread([this] { Run(); });
}

EventUploader::~EventUploader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  http_.Abort();
  thread_.join();
}

void EventUploader::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void EventUploader::Report(engine::LogLevel level, std::string line) {
  if (report_)
    report_(level, std::move(line));
  else
    engine::Log::Write(level, line);
}

bool EventUploader::WaitFor(std::chrono::milliseconds wait, bool untilWoken) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, wait, [&] { return stop_ || (untilWoken && woken_); });
  woken_ = false;
  return !stop_;
}

void EventUploader::Run() {
  std::unique_ptr<EventQueue> queue = EventQueue::Open(queueFile_, cap_);
  if (!queue) {
    Report(engine::LogLevel::Error, "analytics: the uploader cannot open its queue");
    return;
  }
  RetryBackoff backoff(settings_.firstRetry, settings_.maxRetry);
  // Shrinks while the collector refuses what a batch holds, so the refused events end up alone;
  // each accepted batch lets it grow back.
  std::size_t batchSize = std::max<std::size_t>(settings_.batchSize, 1);
  bool holding = false;  // the hold has been reported since the last accepted batch
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      woken_ = false;  // whatever was queued before this point is in the Peek below
    }
    const std::int64_t dropped = queue->Dropped();
    std::vector<AnalyticsEvent> events = queue->Peek(batchSize);
    if (events.empty()) {
      if (!WaitFor(kIdleWait, true)) return;
      continue;
    }
    const engine::HttpResult answer = http_.Post(url_, BatchBody(events, dropped), kContentType);
    if (http_.Aborted()) return;
    switch (ActionFor(answer)) {
      case AnswerAction::Retry: {
        const auto wait = backoff.Next();
        Report(engine::LogLevel::Info, "analytics: upload of " + std::to_string(events.size()) +
                                           " events failed (" + answer.error + "); retrying in " +
                                           std::to_string(wait.count()) + " ms");
        if (!WaitFor(wait, false)) return;
        break;
      }
      case AnswerAction::Hold: {
        const auto wait = backoff.Longest();
        if (!holding)
          Report(engine::LogLevel::Error, "analytics: the collector refuses uploads (" +
                                              answer.error +
                                              "); events stay queued and are offered again every " +
                                              std::to_string(wait.count()) + " ms or so");
        holding = true;
        if (!WaitFor(wait, false)) return;
        break;
      }
      case AnswerAction::Split:
        if (events.size() > 1) {
          batchSize = (events.size() + 1) / 2;
          break;
        }
        Report(engine::LogLevel::Error, "analytics: the collector refused event " +
                                            std::to_string(events.front().seq) + " (" +
                                            answer.error + "); it is dropped");
        queue->DropRefused(events.front().seq);
        break;
      case AnswerAction::Delete:
        backoff.Reset();
        holding = false;
        queue->RemoveBatch(events, dropped);
        batchSize = std::min(batchSize * 2, std::max<std::size_t>(settings_.batchSize, 1));
        break;
    }
  }
}

}  // namespace sdk
