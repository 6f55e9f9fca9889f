#pragma once
// --trace: one JSON object per line with "frame", "t" and "event" plus the event's fields.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Trace {
 public:
  static bool Open(const std::string& path);  // false (and an error line) when it cannot be written
  static void Close();
  static bool Enabled();
  static void Event(std::string_view event, nlohmann::json fields = nlohmann::json::object());
  // Extra observers (the autoplay bot listens to the game's events).
  using Listener = void (*)(void* user, const nlohmann::json& line);
  static void SetListener(Listener listener, void* user);
};

}  // namespace engine
