#include "engine/input/scripted_input_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// A script is hand-written or recorded; anything bigger is not one.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;
constexpr std::int64_t kFirstFrame = 1;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !IsSpace(line[j])) ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

template <class T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

struct ActionSpec {
  std::string_view name;
  int argCount;
};
constexpr ActionSpec kActions[] = {{"touch-down", 3}, {"touch-move", 3},   {"touch-up", 3},
                                   {"key-down", 1},   {"key-up", 1},       {"click", 2},
                                   {"tap", 1},        {"touch-cancel", 1}, {"app", 1}};

std::string Quote(std::string_view s) {
  return Log::Quote(s);
}

// Parses one non-empty line; returns an error message, or empty on success.
std::string ParseLine(const std::vector<std::string_view>& t, ScriptedInputBackend& out) {
  const auto frame = Number<std::int64_t>(t[0]);
  if (!frame || *frame < kFirstFrame) return "bad frame " + Quote(t[0]) + " (a number from 1)";
  if (t.size() < 2) return "missing action after the frame";
  const ActionSpec* known = nullptr;
  for (const ActionSpec& a : kActions)
    if (a.name == t[1]) known = &a;
  if (!known) return "unknown action " + Quote(t[1]);
  const int given = static_cast<int>(t.size()) - 2;
  if (given != known->argCount)
    return std::string(known->name) + " takes " + std::to_string(known->argCount) +
           " arguments, got " + std::to_string(given);

  if (known->name == "tap") {
    out.Push(*frame, ScriptEvent::Tap(t[2]));
    return {};
  }
  if (known->name == "touch-cancel") {
    const auto id = Number<int>(t[2]);
    if (!id || *id < 0 || *id >= kMaxTouches)
      return "bad touch id " + Quote(t[2]) + " (0 to " + std::to_string(kMaxTouches - 1) + ")";
    out.Push(*frame, ScriptEvent::TouchCancel(*id));
    return {};
  }
  if (known->name == "app") {
    const auto event = AppEventFromName(t[2]);
    if (!event) return "unknown app event " + Quote(t[2]);
    out.Push(*frame, ScriptEvent::App(*event));
    return {};
  }
  if (known->argCount == 1) {
    Key key;
    if (!KeyFromName(t[2], key)) return "unknown key " + Quote(t[2]);
    out.Push(*frame,
             known->name == "key-down" ? ScriptEvent::KeyDown(key) : ScriptEvent::KeyUp(key));
    return {};
  }
  const std::size_t firstCoord = t.size() - 2;
  const auto x = Number<float>(t[firstCoord]);
  const auto y = Number<float>(t[firstCoord + 1]);
  if (!x || !y) return "bad position " + Quote(t[firstCoord]) + " " + Quote(t[firstCoord + 1]);
  const Vec2 p(*x, *y);
  if (known->name == "click") {
    out.PushClick(*frame, p);
    return {};
  }
  const auto id = Number<int>(t[2]);
  if (!id || *id < 0 || *id >= kMaxTouches)
    return "bad touch id " + Quote(t[2]) + " (0 to " + std::to_string(kMaxTouches - 1) + ")";
  if (known->name == "touch-down") out.Push(*frame, ScriptEvent::TouchDown(*id, p));
  if (known->name == "touch-move") out.Push(*frame, ScriptEvent::TouchMove(*id, p));
  if (known->name == "touch-up") out.Push(*frame, ScriptEvent::TouchUp(*id, p));
  return {};
}

const char* ActionName(ScriptEvent::Action a) {
  switch (a) {
    case ScriptEvent::Action::TouchDown:
      return "touch-down";
    case ScriptEvent::Action::TouchMove:
      return "touch-move";
    case ScriptEvent::Action::TouchUp:
      return "touch-up";
    case ScriptEvent::Action::KeyDown:
      return "key-down";
    case ScriptEvent::Action::KeyUp:
      return "key-up";
    case ScriptEvent::Action::Tap:
      return "tap";
    case ScriptEvent::Action::TouchCancel:
      return "touch-cancel";
    case ScriptEvent::Action::App:
      return "app";
  }
  return "?";
}

}  // namespace

void ScriptedInputBackend::Push(std::int64_t frame, const ScriptEvent& event) {
  // A script's events go in unsorted and are sorted once when it is parsed.
  if (parsing_) {
    events_.push_back(Pending{frame, event});
    return;
  }
  // After every event of the same frame, so equal frames keep their push order.
  const auto at =
      std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), frame,
                       [](std::int64_t f, const Pending& p) { return f < p.frame; });
  events_.insert(at, Pending{frame, event});
}

void ScriptedInputBackend::PushClick(std::int64_t frame, Vec2 position) {
  Push(frame, ScriptEvent::TouchDown(0, position));
  // On the last frame there is no next one: the release shows on the same frame.
  const bool last = frame == std::numeric_limits<std::int64_t>::max();
  Push(last ? frame : frame + 1, ScriptEvent::TouchUp(0, position));
}

std::vector<ScriptError> ScriptedInputBackend::Parse(std::string_view text,
                                                     std::string_view source) {
  std::vector<ScriptError> errors;
  const auto pending = static_cast<std::ptrdiff_t>(events_.size());
  parsing_ = true;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    std::string message = ParseLine(tokens, *this);
    if (message.empty()) continue;
    Log::Error(std::string(source) + " line " + std::to_string(lineNumber) + ": " + message +
               "; line skipped");
    errors.push_back({lineNumber, std::move(message)});
  }
  parsing_ = false;
  // Stable, so equal frames keep file order, and after the events pushed before.
  // A script written in frame order (the usual one) needs neither.
  const auto byFrame = [](const Pending& a, const Pending& b) { return a.frame < b.frame; };
  const auto added = events_.begin() + pending;
  if (!std::is_sorted(added, events_.end(), byFrame))
    std::stable_sort(added, events_.end(), byFrame);
  if (added != events_.begin() + static_cast<std::ptrdiff_t>(next_) && added != events_.end() &&
      byFrame(*added, *(added - 1)))
    std::inplace_merge(events_.begin() + static_cast<std::ptrdiff_t>(next_), added, events_.end(),
                       byFrame);
  return errors;
}

bool ScriptedInputBackend::LoadText(std::string_view text) {
  return Parse(text).empty();
}

bool ScriptedInputBackend::LoadFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxScriptBytes) {
    Log::Error("input script " + path.string() +
               (ec ? ": cannot read (" + ec.message() + ")" : ": too big to be a script"));
    return false;
  }
  // Read with plain system calls: a stream's read error would be thrown from deep inside.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string text;
  int error = fd < 0 ? errno : 0;
  while (fd >= 0 && error == 0) {
    char chunk[1 << 16];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kMaxScriptBytes) error = EFBIG;
  }
  if (fd >= 0) ::close(fd);
  if (error != 0) {
    Log::Error("input script " + path.string() + ": cannot read (" + std::strerror(error) + ")");
    return false;
  }
  Parse(text, path.string());
  return true;
}

std::int64_t ScriptedInputBackend::LastFrame() const {
  return PendingCount() == 0 ? 0 : events_.back().frame;
}

void ScriptedInputBackend::Apply(std::int64_t frame, const ScriptEvent& e) {
  bool ok = false;
  switch (e.action) {
    case ScriptEvent::Action::TouchDown:
      ok = accumulator_.TouchDown(e.fingerId, e.position);
      break;
    case ScriptEvent::Action::TouchMove:
      ok = accumulator_.TouchMove(e.fingerId, e.position);
      break;
    case ScriptEvent::Action::TouchUp:
      ok = accumulator_.TouchUp(e.fingerId, e.position);
      break;
    case ScriptEvent::Action::KeyDown:
      ok = accumulator_.KeyPress(e.key);
      break;
    case ScriptEvent::Action::KeyUp:
      ok = accumulator_.KeyRelease(e.key);
      break;
    case ScriptEvent::Action::Tap: {
      const std::optional<Vec2> at =
          locateControl_ ? locateControl_(e.control) : std::optional<Vec2>();
      if (!at) {
        Log::Error("input script frame " + std::to_string(frame) + ": tap " + e.control +
                   " ignored: no active control of that name");
        return;
      }
      if (!accumulator_.TouchDown(0, *at)) {
        Log::Error("input script frame " + std::to_string(frame) + ": tap " + e.control +
                   " ignored: touch 0 is already down");
        return;
      }
      Push(frame + 1, ScriptEvent::TouchUp(0, *at));
      return;
    }
    case ScriptEvent::Action::TouchCancel:
      ok = accumulator_.TouchCancel(e.fingerId);
      break;
    case ScriptEvent::Action::App:
      ApplyApp(frame, e.app);
      return;
  }
  if (ok) return;
  const bool isKey =
      e.action == ScriptEvent::Action::KeyDown || e.action == ScriptEvent::Action::KeyUp;
  std::ostringstream why;
  why << "input script frame " << frame << ": " << ActionName(e.action) << ' ';
  if (isKey)
    why << KeyName(e.key) << " ignored: the key is already "
        << (e.action == ScriptEvent::Action::KeyDown ? "down" : "up");
  else if (e.fingerId < 0 || e.fingerId >= kMaxTouches)
    why << e.fingerId << " ignored: no such touch id";
  else
    why << e.fingerId << " ignored: touch " << e.fingerId << " is "
        << (e.action == ScriptEvent::Action::TouchDown ? "already down" : "not down");
  Log::Error(why.str());
}

void ScriptedInputBackend::ApplyApp(std::int64_t frame, AppEvent event) {
  if (event == AppEvent::WillEnterBackground || event == AppEvent::DidEnterBackground)
    accumulator_.CancelAll();
  if (appSink_)
    appSink_(event);
  else
    Log::Error("input script frame " + std::to_string(frame) + ": app " +
               std::string(AppEventName(event)) + " ignored: nothing listens for app events");
}

void ScriptedInputBackend::Poll(InputState& state) {
  const std::int64_t frame =
      Runtime::HasCurrent() ? Runtime::Current().GetTime().frameCount : polledFrame_ + 1;
  polledFrame_ = frame;
  // Events of frames already gone (pushed late, or a frame not polled) are applied now.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    // Moved out first: applying may push more events and move the vector.
    const Pending e = std::move(events_[next_++]);
    Apply(e.frame, e.event);
  }
  if (next_ == events_.size()) {
    events_.clear();
    next_ = 0;
  } else if (next_ >= 64 && next_ * 2 >= events_.size()) {
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }
  accumulator_.Emit(state);
}

}  // namespace engine
