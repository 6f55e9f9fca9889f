#include "sdk/analytics_local/collector_answer.h"

namespace sdk {
namespace {

constexpr long kBadRequest = 400;
constexpr long kRequestTimeout = 408;
constexpr long kPayloadTooLarge = 413;
constexpr long kUnprocessable = 422;
constexpr long kTooManyRequests = 429;

}  // namespace

AnswerAction ActionFor(const engine::HttpResult& answer) {
  if (answer.networkError) return AnswerAction::Retry;
  const long status = answer.status;
  if (status >= 200 && status < 300) return AnswerAction::Delete;
  if (status == kBadRequest || status == kPayloadTooLarge || status == kUnprocessable)
    return AnswerAction::Split;
  // A refusal that says nothing about the events is the client's set-up: losing them for it
  // would be for good, so they wait until the collector takes them.
  if (status >= 400 && status < 500 && status != kRequestTimeout && status != kTooManyRequests)
    return AnswerAction::Hold;
  // 1xx and 3xx included: keeping the events costs little, losing them is for good.
  return AnswerAction::Retry;
}

}  // namespace sdk
