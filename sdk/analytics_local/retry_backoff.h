#pragma once
// Exponential back-off with jitter: each failure doubles the wait up to a ceiling, and the wait
// sits in its upper half at a point each client draws once, so that many clients that failed
// together do not retry together, while one client's waits repeat after a reset.
#include <chrono>
#include <cstdint>
#include <random>

namespace sdk {

class RetryBackoff {
 public:
  RetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds ceiling,
               std::uint64_t seed = std::random_device{}());

  // The wait before the next attempt; each call counts one more failure.
  std::chrono::milliseconds Next();
  // Jumps to the ceiling: the wait for a refusal that only a change on the other side mends.
  std::chrono::milliseconds Longest();
  void Reset() { failures_ = 0; }
  int Failures() const { return failures_; }

 private:
  std::chrono::milliseconds first_;
  std::chrono::milliseconds ceiling_;
  int failures_ = 0;
  double jitter_;  // 0..1: where in the upper half of each full wait this client waits
};

}  // namespace sdk
