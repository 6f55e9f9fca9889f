#pragma once
// What the game asks of a game-analytics SDK. A phone build implements it with the vendor's SDK;
// desktop builds use DurableAnalytics (sdk/analytics_local), which queues every event on disk and
// uploads it.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

// The numbers are the SDK's own; the game sends Start and Complete only.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

std::string_view StatusName(ProgressionStatus status);

using CustomFieldValue = std::variant<int, bool>;
// Kept in insertion order: that is the order the event carries them in.
using CustomFields = std::vector<std::pair<std::string, CustomFieldValue>>;

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  virtual void SetEnabledEventSubmission(bool enabled) = 0;
  // Events sent before this are kept and delivered after it.
  virtual void Initialize() = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                   int score) = 0;
  virtual void NewDesignEvent(std::string_view eventId, float value,
                              const CustomFields& fields) = 0;
};

// The process's SDK (main thread). Until one is installed (app/ installs DurableAnalytics from
// sdk/analytics_local), events go nowhere.
AnalyticsSdk& Analytics();
// Null goes back to the in-memory queue. The previous SDK is destroyed (its uploader stopped).
void InstallAnalytics(std::unique_ptr<AnalyticsSdk> analytics);

}  // namespace sdk
