#include "sdk/analytics_local/retry_backoff.h"

#include <algorithm>

namespace sdk {
namespace {

constexpr int kMaxDoublings = 30;  // far past any ceiling; keeps the shift defined

}  // namespace

RetryBackoff::RetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds ceiling,
                           std::uint64_t seed)
    : first_(std::max(first, std::chrono::milliseconds(1))),
      ceiling_(std::max(ceiling, first_)),
      random_(seed) {}

std::chrono::milliseconds RetryBackoff::Next() {
  const int doublings = std::min(failures_, kMaxDoublings);
  ++failures_;
  const std::int64_t full = std::min<std::int64_t>(first_.count() << doublings, ceiling_.count());
  std::uniform_int_distribution<std::int64_t> pick(full / 2, full);
  return std::chrono::milliseconds(pick(random_));
}

}  // namespace sdk
