#pragma once
// The uploader thread: posts the queue's oldest events as a JSON array, deletes them once the
// collector answers 2xx, and waits with back-off after a failure. A batch the collector refuses
// (400, 413, 422) is sent again in halves until only the refused events, alone, are dropped; other
// refusals keep everything. It has its own connection to the queue file, so the game's appends
// never wait for the network.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/http_sync_client.h"
#include "sdk/analytics_local/analytics_event.h"

namespace sdk {

struct UploadSettings {
  std::size_t batchSize = 100;
  std::chrono::milliseconds firstRetry{2'000};
  std::chrono::milliseconds maxRetry{300'000};
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds requestTimeout{30'000};
};

// The body of one upload: the events in queue order; when the cap dropped events, a first entry
// {"kind":"dropped","count":N} says how many.
std::string BatchBody(const std::vector<AnalyticsEvent>& events, std::int64_t dropped);

class EventUploader {
 public:
  // Where the uploader's lines go; called on the uploader thread.
  using Reporter = std::function<void(engine::LogLevel, std::string)>;

  EventUploader(std::filesystem::path queueFile, std::string url, std::size_t cap,
                UploadSettings settings, Reporter report = nullptr);
  // Stops the thread, cutting a post in flight short; what was not accepted stays queued.
  ~EventUploader();
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  // New events are queued (any thread).
  void Wake();

 private:
  void Run();
  void Report(engine::LogLevel level, std::string line);
  // Sleeps until woken, stopped or `wait` has passed; false once stopping.
  bool WaitFor(std::chrono::milliseconds wait, bool untilWoken);

  std::filesystem::path queueFile_;
  std::string url_;
  std::size_t cap_;
  UploadSettings settings_;
  Reporter report_;
  engine::HttpSyncClient http_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sdk
