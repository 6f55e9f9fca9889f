#include "engine/platform/main_thread_dispatcher.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

bool MainThreadDispatcher::Poster::Post(std::function<void()> task) const {
  auto queue = queue_.lock();
  if (!queue) return false;
  std::lock_guard lock(queue->mutex);
  queue->tasks.push_back(std::move(task));
  return true;
}

MainThreadDispatcher& MainThreadDispatcher::Of(Runtime& runtime) {
  if (auto* d = runtime.GetSubsystem<MainThreadDispatcher>()) return *d;
  return runtime.AddSubsystem(std::make_unique<MainThreadDispatcher>());
}

void MainThreadDispatcher::Post(std::function<void()> task) {
  std::lock_guard lock(queue_->mutex);
  queue_->tasks.push_back(std::move(task));
}

void MainThreadDispatcher::DrainMainThreadQueue() {
  {
    std::lock_guard lock(queue_->mutex);
    running_.swap(queue_->tasks);
  }
  for (auto& task : running_) {
    if (!task) continue;
    try {
      task();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main-thread task failed: ") + e.what());
    } catch (...) {
      Log::Error("Main-thread task failed with an unknown exception");
    }
  }
  running_.clear();
}

std::size_t MainThreadDispatcher::Queued() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->tasks.size();
}

}  // namespace engine
