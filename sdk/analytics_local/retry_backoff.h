#pragma once
// Exponential back-off with jitter: each failure doubles the wait up to a ceiling, and the wait
// is drawn from its upper half so that many clients that failed together do not retry together.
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
  void Reset() { failures_ = 0; }
  int Failures() const { return failures_; }

 private:
  std::chrono::milliseconds first_;
  std::chrono::milliseconds ceiling_;
  int failures_ = 0;
  std::mt19937_64 random_;
};

}  // namespace sdk
