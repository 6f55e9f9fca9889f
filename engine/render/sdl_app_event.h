#pragma once
// The window's SDL application events as engine events, for the app lifecycle:
//   window.AddEventHandler([&](const SDL_Event& e) {
//     if (auto app = engine::AppEventFromSdl(e)) engine::AppLifecycle::Of(rt).Raise(*app);
//   });
#include <optional>

#include "engine/core/app_event.h"

union SDL_Event;

namespace engine {

std::optional<AppEvent> AppEventFromSdl(const SDL_Event& event);

}  // namespace engine
