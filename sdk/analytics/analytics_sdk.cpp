#include "sdk/analytics/analytics_sdk.h"

namespace sdk {
namespace {

// What the game talks to before an SDK is installed (a test, a tool): nothing is sent anywhere.
class NoAnalytics : public AnalyticsSdk {
 public:
  void SetEnabledEventSubmission(bool) override {}
  void Initialize() override {}
  void NewProgressionEvent(ProgressionStatus, std::string_view) override {}
  void NewProgressionEvent(ProgressionStatus, std::string_view, int) override {}
  void NewDesignEvent(std::string_view, float, const CustomFields&) override {}
};

std::unique_ptr<AnalyticsSdk>& Installed() {
  static std::unique_ptr<AnalyticsSdk> installed;
  return installed;
}

}  // namespace

std::string_view StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
    case ProgressionStatus::Undefined:
      break;
  }
  return "undefined";
}

AnalyticsSdk& Analytics() {
  auto& installed = Installed();
  if (!installed) installed = std::make_unique<NoAnalytics>();
  return *installed;
}

void InstallAnalytics(std::unique_ptr<AnalyticsSdk> analytics) {
  Installed() = std::move(analytics);
}

}  // namespace sdk
