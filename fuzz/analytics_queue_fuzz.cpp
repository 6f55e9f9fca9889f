// Feeds arbitrary bytes to what the analytics queue reads from outside the process: a stored
// row (kind and body, as a damaged analytics.db would hold them) and a collector's answer.
//
// Input: byte 0 picks the answer (network error or a status), the rest up to the first NUL is
// the row's kind and the remainder its body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/analytics_local/analytics_event.h"
#include "sdk/analytics_local/collector_answer.h"
#include "sdk/analytics_local/event_uploader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  engine::HttpResult answer;
  answer.networkError = data[0] == 0xff;
  answer.status = static_cast<long>(data[0]) * 4;  // 0 to 1020: every class of status
  answer.body.assign(data + 1, data + size);
  const sdk::AnswerAction action = sdk::ActionFor(answer);
  if (answer.networkError && action != sdk::AnswerAction::Retry) __builtin_trap();
  if (answer.status >= 200 && answer.status < 300 && !answer.networkError &&
      action != sdk::AnswerAction::Delete)
    __builtin_trap();

  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\0');
  const std::string_view kind = rest.substr(0, split);
  const std::string_view body = split == std::string_view::npos ? "" : rest.substr(split + 1);
  auto event = sdk::EventFromRow(1, std::string(body.substr(0, 16)), 0, kind, body);
  if (event) {
    // What is accepted must also go out: the batch encoder may not throw on it.
    const std::string batch = sdk::BatchBody({*event}, data[0]);
    if (batch.empty() || batch.front() != '[') __builtin_trap();
  }
  return 0;
}
