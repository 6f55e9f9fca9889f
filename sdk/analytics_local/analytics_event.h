#pragma once
// One queued event as it is stored and sent: where it sits in the queue, the session and time it
// belongs to, and its own fields ("status", "id", "score" or "value" and "fields").
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct AnalyticsEvent {
  std::int64_t seq = 0;
  std::string session;
  std::int64_t timeMs = 0;  // wall clock, milliseconds since the Unix epoch
  std::string kind;         // "progression" or "design"
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
};

inline constexpr std::string_view kProgressionKind = "progression";
inline constexpr std::string_view kDesignKind = "design";

// {"seq":..,"session":..,"time":..,"kind":.., then the body's fields}
nlohmann::ordered_json ToJson(const AnalyticsEvent& event);

// Rebuilds an event from a stored row. Rows come from a file on disk, so anything that is not an
// event this game writes (unknown kind, a body that is not a JSON object) is refused.
std::optional<AnalyticsEvent> EventFromRow(std::int64_t seq, std::string session,
                                           std::int64_t timeMs, std::string_view kind,
                                           std::string_view body);

}  // namespace sdk
