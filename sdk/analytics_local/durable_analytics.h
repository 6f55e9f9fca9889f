#pragma once
// The desktop analytics SDK: every event is committed to the queue in `analytics.db` before the
// send call returns, and, once initialised with a collector address, an uploader thread posts the
// queue in batches. Without an address nothing leaves the machine.
#include <filesystem>
#include <memory>
#include <string>

#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics_local/event_queue.h"
#include "sdk/analytics_local/event_uploader.h"

namespace sdk {

class DurableAnalytics : public AnalyticsSdk {
 public:
  struct Options {
    std::filesystem::path dataDir;  // empty: the queue lives in memory
    std::string collectorUrl;       // empty: no upload; only http and https are accepted
    std::size_t cap = EventQueue::kDefaultCap;
    UploadSettings upload;
  };

  explicit DurableAnalytics(Options options);
  static std::unique_ptr<DurableAnalytics> InMemory();
  ~DurableAnalytics() override;

  void SetEnabledEventSubmission(bool enabled) override;
  void Initialize() override;
  void NewProgressionEvent(ProgressionStatus status, std::string_view progression) override;
  void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                           int score) override;
  void NewDesignEvent(std::string_view eventId, float value, const CustomFields& fields) override;

  const std::string& Session() const { return session_; }
  bool Initialized() const { return initialized_; }
  bool Uploading() const { return uploader_ != nullptr; }

 private:
  void Record(std::string_view kind, const nlohmann::ordered_json& body);
  void StartUploaderIfReady();

  Options options_;
  std::string session_;
  std::unique_ptr<EventQueue> queue_;
  std::unique_ptr<EventUploader> uploader_;
  bool initialized_ = false;
  bool submissionEnabled_ = true;
};

// Whether `url` is an address the uploader may post to: http:// or https://, with a host.
bool IsCollectorUrl(std::string_view url);

}  // namespace sdk
