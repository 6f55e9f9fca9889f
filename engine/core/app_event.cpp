#include "engine/core/app_event.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, AppEvent>, 5> kNames{{
    {"will-enter-background", AppEvent::WillEnterBackground},
    {"did-enter-background", AppEvent::DidEnterBackground},
    {"will-enter-foreground", AppEvent::WillEnterForeground},
    {"did-enter-foreground", AppEvent::DidEnterForeground},
    {"low-memory", AppEvent::LowMemory},
}};

}  // namespace

std::string_view AppEventName(AppEvent event) {
  for (const auto& [name, value] : kNames)
    if (value == event) return name;
  return "unknown";
}

std::optional<AppEvent> AppEventFromName(std::string_view name) {
  for (const auto& [text, value] : kNames)
    if (text == name) return value;
  return std::nullopt;
}

}  // namespace engine
