#pragma once
// --trace: one JSON object per line with "frame", "t" and "event" plus the event's fields.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

/// One field of an event. Events are raised on every frame that scores or lands, so a field costs
/// nothing until a trace is actually written.
struct TraceField {
  using Value = std::variant<std::int64_t, std::uint64_t, double, bool, std::string_view>;

  // Integers widen to 64 bits first: on a 32-bit target (the browser's) std::size_t is neither.
  template <class V>
  TraceField(std::string_view k, V&& v) : key(k), value(Widen(std::forward<V>(v))) {}

  std::string_view key;
  Value value;

 private:
  template <class V>
  static Value Widen(V&& v) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      if constexpr (std::is_signed_v<T>)
        return static_cast<std::int64_t>(v);
      else
        return static_cast<std::uint64_t>(v);
    } else {
      return Value(std::forward<V>(v));
    }
  }
};

class Trace {
 public:
  static bool Open(
      const std::string& path);  ///< false (and an error line) when it cannot be written
  /// False (and an error line) when any write to the file failed, a full disk for instance.
  static bool Close();
  static bool Enabled();
  static void Event(std::string_view event, std::initializer_list<TraceField> fields = {});
  /// For events whose fields are known only at run time.
  static void EventFields(std::string_view event, std::span<const TraceField> fields);
  /// Extra observers (the autoplay bot listens to the game's events).
  using Listener = void (*)(void* user, const nlohmann::json& line);
  static void SetListener(Listener listener, void* user);
};

}  // namespace engine
