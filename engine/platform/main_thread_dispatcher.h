#pragma once
// Work handed to the main thread by other threads (SDK callbacks, for one). Any thread may Post;
// the frame loop runs what was posted once per frame, at step 5, before routines.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Runtime;

class MainThreadDispatcher : public Subsystem {
  struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
  };

 public:
  // A handle a thread may keep beyond the dispatcher's life: posting to a dispatcher that is
  // gone drops the task.
  class Poster {
   public:
    Poster() = default;
    bool Post(std::function<void()> task) const;

   private:
    friend class MainThreadDispatcher;
    explicit Poster(std::weak_ptr<Queue> queue) : queue_(std::move(queue)) {}
    std::weak_ptr<Queue> queue_;
  };

  // The runtime's dispatcher, added on first use (call this on the main thread).
  static MainThreadDispatcher& Of(Runtime& runtime);

  void Post(std::function<void()> task);
  Poster GetPoster() const { return Poster(queue_); }
  // Runs the tasks posted before the call, in order; a task posted while they run waits for
  // the next frame. A task that throws is logged and the rest still run.
  void DrainMainThreadQueue() override;
  std::size_t Queued() const;

 private:
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
