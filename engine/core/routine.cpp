#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends there; the frame loop goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

bool Routine::Step(Handle h) {
  promise_type& p = h.promise();
  if (p.child) {
    if (!Step(p.child)) return false;
    p.child = {};
  } else {
    const TimeState& t = Runtime::Current().GetTime();
    switch (p.wait) {
      case promise_type::Wait::None:
        break;
      case promise_type::Wait::Frame:
        if (t.frameCount < p.resumeFrame) return false;
        break;
      case promise_type::Wait::Time:
        if (t.now < p.resumeTime) return false;
        break;
      case promise_type::Wait::Condition:
        if (!p.condition || !p.condition()) return false;
        break;
    }
  }
  p.wait = promise_type::Wait::None;
  p.condition = nullptr;
  h.resume();
  return h.done();
}

bool Routine::await_suspend(Handle parent) {
  handle_.resume();  // the nested routine's first step
  if (handle_.done()) return false;
  parent.promise().child = handle_;
  return true;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Frame;
  p.resumeFrame = Runtime::Current().GetTime().frameCount + 1;
}

void Seconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Time;
  p.resumeTime = Runtime::Current().GetTime().now + seconds;
}

}  // namespace engine
