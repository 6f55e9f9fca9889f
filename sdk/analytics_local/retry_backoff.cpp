#include "sdk/analytics_local/retry_backoff.h"

#include <algorithm>

namespace sdk {
namespace {

constexpr int kMaxDoublings = 30;  // far past any ceiling; keeps the shift defined

double DrawJitter(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

}  // namespace

RetryBackoff::RetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds ceiling,
                           std::uint64_t seed)
    : first_(std::max(first, std::chrono::milliseconds(1))),
      ceiling_(std::max(ceiling, first_)),
      jitter_(DrawJitter(seed)) {}

std::chrono::milliseconds RetryBackoff::Next() {
  const int doublings = std::min(failures_, kMaxDoublings);
  ++failures_;
  const std::int64_t full = std::min<std::int64_t>(first_.count() << doublings, ceiling_.count());
  const std::int64_t half = full / 2;
  return std::chrono::milliseconds(half + static_cast<std::int64_t>(jitter_ * (full - half)));
}

std::chrono::milliseconds RetryBackoff::Longest() {
  failures_ = std::max(failures_, kMaxDoublings);
  return Next();
}

}  // namespace sdk
