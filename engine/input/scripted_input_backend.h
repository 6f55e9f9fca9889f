#pragma once
// Replays an input script frame by frame, for headless runs, tests and the autoplay bot.
//
// One event per line: FRAME ACTION ARGS. `#` starts a comment; blank lines are allowed.
//   touch-down ID X Y | touch-move ID X Y | touch-up ID X Y | key-down NAME | key-up NAME | click X
//   Y | touch-cancel ID | app EVENT (will-enter-background, ..., low-memory)
// FRAME is Time::FrameCount() of the frame that sees the event (the first Frame() is frame 1).
// X and Y are pixels from the bottom-left of the screen. `click` presses touch 0 on FRAME and
// releases it on FRAME + 1 at the same point. `tap NAME` does the same at the centre of the active
// UI control named NAME, found when FRAME comes. See engine/input/README.md.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app_event.h"
#include "engine/input/input.h"
#include "engine/input/input_accumulator.h"

namespace engine {

struct ScriptEvent {
  enum class Action { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Tap, TouchCancel, App };
  Action action = Action::TouchDown;
  int fingerId = 0;
  Vec2 position{0};
  Key key = Key::Space;
  AppEvent app = AppEvent::LowMemory;
  std::string control{};  // Tap: the scene object's name

  static ScriptEvent TouchDown(int id, Vec2 p) { return {Action::TouchDown, id, p, Key::Space}; }
  static ScriptEvent TouchMove(int id, Vec2 p) { return {Action::TouchMove, id, p, Key::Space}; }
  static ScriptEvent TouchUp(int id, Vec2 p) { return {Action::TouchUp, id, p, Key::Space}; }
  static ScriptEvent KeyDown(Key k) { return {Action::KeyDown, 0, Vec2(0), k}; }
  static ScriptEvent KeyUp(Key k) { return {Action::KeyUp, 0, Vec2(0), k}; }
  static ScriptEvent Tap(std::string_view name) {
    ScriptEvent e;
    e.action = Action::Tap;
    e.control = name;
    return e;
  }
  // The system takes the finger away (a call arriving): Canceled, not Ended.
  static ScriptEvent TouchCancel(int id) { return {Action::TouchCancel, id, Vec2(0), Key::Space}; }
  static ScriptEvent App(AppEvent e) { return {Action::App, 0, Vec2(0), Key::Space, e}; }
};

struct ScriptError {
  int line = 0;  // 1-based
  std::string message;
};

class ScriptedInputBackend : public InputBackend {
 public:
  // Events of one frame are applied in the order they were pushed.
  void Push(std::int64_t frame, const ScriptEvent& event);
  void PushClick(std::int64_t frame, Vec2 position);
  // Where a control named so is on the screen now, or nothing; the UI provides it.
  using ControlLocator = std::function<std::optional<Vec2>(std::string_view name)>;
  void SetControlLocator(ControlLocator locator) { locateControl_ = std::move(locator); }

  // Adds the events of a script. Each bad line is skipped, logged with its line number and
  // returned; the good lines still count.
  std::vector<ScriptError> Parse(std::string_view text, std::string_view source = "input script");
  bool LoadText(std::string_view text);  // false when any line was bad
  // False only when the file cannot be read; its bad lines are skipped as Parse does.
  bool LoadFile(const std::filesystem::path& path);

  // Where `app` events go (the app lifecycle); without a sink they are dropped with a log line.
  // Going to the background also cancels every held touch and key, as the SDL backend does.
  void SetAppEventSink(std::function<void(AppEvent)> sink) { appSink_ = std::move(sink); }

  void Poll(InputState& state) override;

  std::size_t PendingCount() const { return events_.size() - next_; }
  std::int64_t LastFrame() const;  // frame of the last pending event, 0 when none

 private:
  void Apply(std::int64_t frame, const ScriptEvent& event);
  void ApplyApp(std::int64_t frame, AppEvent event);

  struct Pending {
    std::int64_t frame;
    ScriptEvent event;
  };
  // Sorted by frame, equal frames in push order; those before next_ are spent. A vector that
  // keeps its storage, so the bot's pushes each frame allocate nothing.
  std::vector<Pending> events_;
  std::size_t next_ = 0;
  bool parsing_ = false;  // Push appends; Parse sorts once at the end
  InputAccumulator accumulator_;
  std::function<void(AppEvent)> appSink_;
  std::int64_t polledFrame_ = 0;
  ControlLocator locateControl_;
};

}  // namespace engine
