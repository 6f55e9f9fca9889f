#pragma once
// A loopback analytics collector: records every batch posted to /collect and answers each with the
// next status of a script (200 once the script is used up), or with what a function of the batch
// says.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/engine/net/loopback_server.h"

namespace analytics_test {

class Collector {
 public:
  using Answer = std::function<int(const nlohmann::json& batch)>;
  explicit Collector(std::deque<int> statuses = {}, Answer answer = nullptr);
  explicit Collector(Answer answer);
  std::string Url() const { return server_.Url("/collect"); }

  // Waits (up to a bound that only stops a broken test from hanging) until `n` posts arrived.
  bool WaitForPosts(std::size_t n);
  std::vector<nlohmann::json> Batches() const;
  std::vector<std::string> ContentTypes() const;

 private:
  net_test::LoopbackServer server_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<int> statuses_;
  Answer answer_;
  std::vector<nlohmann::json> batches_;
  std::vector<std::string> contentTypes_;
};

// Waits for `condition` with the same bound, checking it every few milliseconds.
bool Eventually(const std::function<bool()>& condition);

}  // namespace analytics_test
