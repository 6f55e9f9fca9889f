#include "app/lifecycle_wiring.h"

#include "engine/audio/audio_system.h"
#include "engine/backends/sdl_gles/sdl_app_event.h"
#include "engine/backends/sdl_gles/window.h"
#ifdef __EMSCRIPTEN__
#include "engine/backends/web/page_events.h"
#endif
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/ui/ui_system.h"

namespace plankrun {

void ConnectLifecycle(engine::Runtime& rt, engine::Window* window) {
  using engine::AppEvent;
  engine::AppLifecycle& life = engine::AppLifecycle::Of(rt);
  life.AddListener([&rt](AppEvent event) {
    auto* audio = rt.GetSubsystem<engine::AudioSystem>();
    if (audio && (event == AppEvent::WillEnterBackground || event == AppEvent::DidEnterBackground))
      audio->SetPaused(true);
    if (audio && event == AppEvent::DidEnterForeground) audio->SetPaused(false);
    if (event == AppEvent::LowMemory)
      if (auto* ui = rt.GetSubsystem<engine::UiSystem>()) ui->DropUnusedGlyphs();
  });
  if (window)
    window->AddEventHandler([&life](const engine::WindowEvent& e) {
      if (auto app = engine::AppEventOf(e)) life.Raise(*app);
    });
#ifdef __EMSCRIPTEN__
  // A page has no SDL app events: its tab's visibility stands for them.
  if (window) engine::web::ListenToPage([&life](AppEvent event) { life.Raise(event); });
#endif
  if (auto* input = rt.GetSubsystem<engine::InputSystem>())
    if (auto* script = dynamic_cast<engine::ScriptedInputBackend*>(input->Backend()))
      script->SetAppEventSink([&life](AppEvent event) { life.Raise(event); });
}

}  // namespace plankrun
