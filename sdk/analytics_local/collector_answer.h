#pragma once
// What the uploader does with a batch after the collector's answer.
#include "engine/net/http_transfer.h"

namespace sdk {

enum class AnswerAction {
  Delete,  // 2xx: the collector has the batch
  Retry,   // no answer, 5xx, 408, 429 and anything else unexpected: try again later
  Drop,    // any other 4xx: the collector will never take this batch
};

AnswerAction ActionFor(const engine::HttpResult& answer);

}  // namespace sdk
