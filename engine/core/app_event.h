#pragma once
// What the system tells a phone app about its life: leaving and regaining the screen, and a
// warning that memory is short. SDL reports them; input scripts can raise them too.
#include <optional>
#include <string_view>

namespace engine {

enum class AppEvent {
  WillEnterBackground,
  DidEnterBackground,
  WillEnterForeground,
  DidEnterForeground,
  LowMemory,
};

// "will-enter-background", ..., "low-memory": the names input scripts use.
std::string_view AppEventName(AppEvent event);
std::optional<AppEvent> AppEventFromName(std::string_view name);

}  // namespace engine
