#include "tests/sdk/analytics/collector.h"

#include <chrono>
#include <thread>

namespace analytics_test {
namespace {

constexpr std::chrono::seconds kBound{60};
constexpr std::chrono::milliseconds kPoll{5};

}  // namespace

Collector::Collector(Answer answer) : Collector({}, std::move(answer)) {}

Collector::Collector(std::deque<int> statuses, Answer answer)
    : statuses_(std::move(statuses)), answer_(std::move(answer)) {
  server_.Http().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
    const nlohmann::json batch = nlohmann::json::parse(req.body, nullptr, false);
    // Outside the lock: an answer may wait for the test to act while the post is in flight.
    const int answered = answer_ ? answer_(batch) : 0;
    std::lock_guard lock(mutex_);
    batches_.push_back(batch);
    contentTypes_.push_back(req.get_header_value("Content-Type"));
    res.status = 200;
    if (answered != 0) {
      res.status = answered;
    } else if (!statuses_.empty()) {
      res.status = statuses_.front();
      statuses_.pop_front();
    }
    res.set_content("{}", "application/json");
    arrived_.notify_all();
  });
  server_.Start();
}

bool Collector::WaitForPosts(std::size_t n) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, kBound, [&] { return batches_.size() >= n; });
}

std::vector<nlohmann::json> Collector::Batches() const {
  std::lock_guard lock(mutex_);
  return batches_;
}

std::vector<std::string> Collector::ContentTypes() const {
  std::lock_guard lock(mutex_);
  return contentTypes_;
}

bool Eventually(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + kBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

}  // namespace analytics_test
