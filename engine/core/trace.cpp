#include "engine/core/trace.h"

#include <fstream>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {
struct TraceState {
  std::mutex mutex;
  std::ofstream file;
  bool open = false;
  bool writeFailed = false;
  std::string path;
  Trace::Listener listener = nullptr;
  void* user = nullptr;
};
TraceState& State() {
  static TraceState s;
  return s;
}
}  // namespace

bool Trace::Open(const std::string& path) {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.file.open(path, std::ios::out | std::ios::trunc);
  s.open = s.file.is_open();
  s.writeFailed = false;
  s.path = path;
  if (!s.open) Log::Error("Cannot write the trace file " + path);
  return s.open;
}

bool Trace::Close() {
  TraceState& s = State();
  bool failed = false;
  std::string path;
  {
    std::lock_guard lock(s.mutex);
    if (s.open) {
      s.file.close();
      failed = s.writeFailed || s.file.fail();
    }
    s.open = false;
    s.writeFailed = false;
    path = s.path;
  }
  // Outside the lock: the log may itself be traced.
  if (failed) Log::Error("Writing the trace file " + path + " failed");
  return !failed;
}

bool Trace::Enabled() {
  TraceState& s = State();
  return s.open || s.listener;
}

void Trace::SetListener(Listener listener, void* user) {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.listener = listener;
  s.user = user;
}

void Trace::Event(std::string_view event, std::initializer_list<TraceField> fields) {
  EventFields(event, std::span<const TraceField>(fields.begin(), fields.size()));
}

void Trace::EventFields(std::string_view event, std::span<const TraceField> fields) {
  TraceState& s = State();
  if (!s.open && !s.listener) return;
  nlohmann::json line = nlohmann::json::object();
  if (Runtime::HasCurrent()) {
    const TimeState& t = Runtime::Current().GetTime();
    line["frame"] = t.frameCount;
    line["t"] = t.now;
  } else {
    line["frame"] = 0;
    line["t"] = 0.0;
  }
  line["event"] = event;
  for (const TraceField& f : fields)
    std::visit([&](const auto& v) { line[std::string(f.key)] = v; }, f.value);
  std::lock_guard lock(s.mutex);
  if (s.open && !s.writeFailed) {
    // Outside text may be invalid UTF-8; it is replaced rather than thrown on.
    s.file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
           << std::flush;
    // A failed stream stays failed; later lines would be lost the same way.
    s.writeFailed = s.file.fail();
  }
  if (s.listener) s.listener(s.user, line);
}

}  // namespace engine
