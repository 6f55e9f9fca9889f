#pragma once
// The window's application events (SDL's) as engine events, for the app lifecycle:
//   window.AddEventHandler([&](const engine::WindowEvent& e) {
//     if (auto app = engine::AppEventOf(e)) engine::AppLifecycle::Of(rt).Raise(*app);
//   });
#include <optional>

#include "engine/core/app_event.h"
#include "engine/core/window_event.h"

namespace engine {

std::optional<AppEvent> AppEventOf(const WindowEvent& event);

}  // namespace engine
