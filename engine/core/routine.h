#pragma once
// Routines: C++20 coroutines started on a host component. The first step runs inside
// StartRoutine; later steps resume after what the previous step awaited. Destroying or
// deactivating the host destroys the coroutine frame, so RAII releases what it held.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Time, Condition };
    Wait wait = Wait::None;
    std::int64_t resumeFrame = 0;
    double resumeTime = 0;
    std::function<bool()> condition;
    std::coroutine_handle<promise_type> child;  // a nested routine this one awaits

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Used by awaitables outside the core (an HTTP request, for one).
    void WaitFor(std::function<bool()> ready) {
      wait = Wait::Condition;
      condition = std::move(ready);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle GetHandle() const { return handle_; }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  /// Runs one step when the awaited thing is ready; returns true once the routine has finished.
  static bool Step(Handle h);

  /// co_await of a nested routine: its first step runs at once, the awaiting one resumes when it
  /// ends.
  bool await_ready() const noexcept { return Done(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits this many seconds of game time (scaled by the time scale).
struct Seconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes on the first frame on which the condition holds (tested once per frame). The condition
/// runs only while the routine waits here, so capture by reference: the frame outlives it.
// GCC 12 destroys an aggregate or a lambda's owning captures inside co_await twice, hence the
// constructor and the trivially destructible condition.
class WaitUntil {
 public:
  template <class F>
  requires std::is_trivially_destructible_v<F> && std::is_invocable_r_v<bool, F&>
  explicit WaitUntil(F condition) : condition_(condition) {}
  bool await_ready() const { return condition_(); }
  void await_suspend(Routine::Handle h) { h.promise().WaitFor(std::move(condition_)); }
  void await_resume() const noexcept {}

 private:
  std::function<bool()> condition_;
};

using RoutineId = std::uint64_t;

}  // namespace engine
