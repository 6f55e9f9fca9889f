#include "sdk/ads_local/ad_network_thread.h"

namespace sdk::ads {

AdNetworkThread::AdNetworkThread() : thread_([this] { Loop(); }) {}

AdNetworkThread::~AdNetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AdNetworkThread::Post(double due, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.emplace(due, std::move(task));
}

void AdNetworkThread::RunDue(double now) {
  std::unique_lock lock(mutex_);
  now_ = now;
  if (!AnythingDue()) return;
  running_ = true;
  wake_.notify_all();
  done_.wait(lock, [this] { return !running_; });
}

std::size_t AdNetworkThread::Pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void AdNetworkThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || running_; });
    if (stop_) break;
    while (AnythingDue()) {
      auto task = std::move(tasks_.begin()->second);
      tasks_.erase(tasks_.begin());
      lock.unlock();
      task();
      lock.lock();
    }
    running_ = false;
    done_.notify_all();
  }
  // Nobody waits once stopping; a RunDue in progress cannot be, as the owner is being destroyed.
}

}  // namespace sdk::ads
