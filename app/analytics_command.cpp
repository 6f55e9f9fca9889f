#include "app/analytics_command.h"

#include "sdk/analytics_local/event_queue.h"

namespace plankrun {
namespace {

constexpr std::size_t kPage = 1000;

}  // namespace

int PrintQueuedAnalytics(const std::filesystem::path& dataDir, std::FILE* out) {
  const std::filesystem::path file = dataDir / sdk::EventQueue::kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 0;  // nothing was ever queued here
  // Only looks: the game may be running, and a row this reader cannot decode is not ours to drop.
  auto queue = sdk::EventQueue::OpenReadOnly(file);
  if (!queue) return 1;
  std::int64_t after = 0;
  for (;;) {
    const auto events = queue->Peek(kPage, after);
    if (events.empty()) break;
    for (const auto& e : events) {
      const std::string line =
          sdk::ToJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      std::fprintf(out, "%s\n", line.c_str());
    }
    after = events.back().seq;
  }
  if (const auto dropped = queue->Dropped(); dropped > 0)
    std::fprintf(stderr, "%lld older events were dropped by the queue's cap\n",
                 static_cast<long long>(dropped));
  return 0;
}

}  // namespace plankrun
