#include "sdk/analytics_local/collector_answer.h"

namespace sdk {
namespace {

constexpr long kRequestTimeout = 408;
constexpr long kTooManyRequests = 429;

}  // namespace

AnswerAction ActionFor(const engine::HttpResult& answer) {
  if (answer.networkError) return AnswerAction::Retry;
  const long status = answer.status;
  if (status >= 200 && status < 300) return AnswerAction::Delete;
  if (status >= 400 && status < 500 && status != kRequestTimeout && status != kTooManyRequests)
    return AnswerAction::Drop;
  // 1xx and 3xx included: keeping the events costs little, losing them is for good.
  return AnswerAction::Retry;
}

}  // namespace sdk
