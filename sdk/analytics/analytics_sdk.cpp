#include "sdk/analytics/analytics_sdk.h"

#include "sdk/analytics_local/durable_analytics.h"

namespace sdk {
namespace {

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
  if (!installed) installed = DurableAnalytics::InMemory();
  return *installed;
}

void InstallAnalytics(std::unique_ptr<AnalyticsSdk> analytics) {
  Installed() = std::move(analytics);
}

}  // namespace sdk
