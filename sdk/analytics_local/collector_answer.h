#pragma once
// What the uploader does with a batch after the collector's answer.
#include "engine/net/http_transfer.h"

namespace sdk {

enum class AnswerAction {
  Delete,  // 2xx: the collector has the batch
  Retry,   // no answer, 5xx, 408, 429 and anything else unexpected: try again later
  Split,   // 400, 413, 422: something in the batch is refused; send it in halves, then alone
  Hold,    // any other 4xx (401, 403, 404: a wrong address or key): keep all, wait the longest
};

AnswerAction ActionFor(const engine::HttpResult& answer);

}  // namespace sdk
