#include "sdk/analytics_local/analytics_event.h"

namespace sdk {

nlohmann::ordered_json ToJson(const AnalyticsEvent& event) {
  nlohmann::ordered_json out = {
      {"seq", event.seq}, {"session", event.session}, {"time", event.timeMs}, {"kind", event.kind}};
  for (const auto& [key, value] : event.body.items()) {
    // The envelope's own keys win over a body that repeats them.
    if (!out.contains(key)) out[key] = value;
  }
  return out;
}

std::optional<AnalyticsEvent> EventFromRow(std::int64_t seq, std::string session,
                                           std::int64_t timeMs, std::string_view kind,
                                           std::string_view body) {
  if (kind != kProgressionKind && kind != kDesignKind) return std::nullopt;
  auto parsed = nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  AnalyticsEvent event;
  event.seq = seq;
  event.session = std::move(session);
  event.timeMs = timeMs;
  event.kind = std::string(kind);
  event.body = std::move(parsed);
  return event;
}

}  // namespace sdk
