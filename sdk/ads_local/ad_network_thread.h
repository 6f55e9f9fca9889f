#pragma once
// The local ad network's own thread. Work is due at a time of the network's clock, which the main
// loop advances once per frame; RunDue hands the due work to the thread and waits for it, so the
// events it raises land on the same frame in every run (headless runs stay reproducible) while
// still coming from a thread other than the main one.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace sdk::ads {

class AdNetworkThread {
 public:
  AdNetworkThread();
  ~AdNetworkThread();
  AdNetworkThread(const AdNetworkThread&) = delete;
  AdNetworkThread& operator=(const AdNetworkThread&) = delete;

  // Work posted for the same time runs in the order it was posted.
  void Post(double due, std::function<void()> task);
  // Sets the clock to `now`; when anything is due, runs it on the thread and returns after.
  void RunDue(double now);
  std::size_t Pending() const;

 private:
  void Loop();
  bool AnythingDue() const { return !tasks_.empty() && tasks_.begin()->first <= now_; }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::multimap<double, std::function<void()>> tasks_;
  double now_ = 0;
  bool running_ = false;  // the thread is working through what is due
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sdk::ads
