#include "app/engine_setup.h"

#include "app/lifecycle_wiring.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/tween_system.h"
#include "engine/audio/audio_system.h"
#include "engine/backends/sdl_gles/gl_render_backend.h"
#include "engine/backends/sdl_gles/sdl_audio_backend.h"
#include "engine/backends/sdl_gles/sdl_input_backend.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace plankrun {

bool InstallEngine(engine::Runtime& rt, bool windowed, std::unique_ptr<engine::InputBackend> input,
                   EngineSetup& out, const engine::WindowOptions& windowOptions,
                   std::string* error) {
  std::unique_ptr<engine::RenderBackend> renderBackend;
  if (windowed) {
    out.window = engine::Window::Create(windowOptions, error);
    if (!out.window) return false;
    if (!input) {
      auto sdl = std::make_unique<engine::SdlInputBackend>();
      engine::SdlInputBackend* raw = sdl.get();
      out.window->AddEventHandler([raw](const engine::WindowEvent& e) { raw->HandleEvent(e); });
      input = std::move(sdl);
    }
    renderBackend = std::make_unique<engine::GlRenderBackend>();
  }
#ifdef __EMSCRIPTEN__
  // Web Audio belongs to the page's main thread; opening it there takes no time.
  auto& audio =
      rt.AddSubsystem(windowed ? engine::AudioSystem::WithDevice(&engine::SdlAudioBackend::Open)
                               : std::make_unique<engine::AudioSystem>());
#else
  auto& audio = rt.AddSubsystem(
      windowed ? engine::AudioSystem::WithDeviceOpenedInBackground(&engine::SdlAudioBackend::Open)
               : std::make_unique<engine::AudioSystem>());
#endif
  audio.SetNeverAudible(!windowed);
  if (auto* script = dynamic_cast<engine::ScriptedInputBackend*>(input.get()))
    script->SetControlLocator([&rt](std::string_view name) {
      auto* ui = rt.GetSubsystem<engine::UiSystem>();
      return ui ? ui->ControlCentre(name) : std::nullopt;
    });
  rt.AddSubsystem(std::make_unique<engine::InputSystem>(std::move(input)));
  auto& ui = rt.AddSubsystem(std::make_unique<engine::UiSystem>());
  ui.Atlas().SetPixelsKept(windowed);  // headless, text is laid out and never drawn
  rt.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  rt.AddSubsystem(std::make_unique<engine::MainThreadDispatcher>());
  rt.AddSubsystem(std::make_unique<engine::TweenSystem>());
  rt.AddSubsystem(std::make_unique<engine::AnimatorSystem>());
  auto& renderer = rt.AddSubsystem(std::make_unique<engine::Renderer>(std::move(renderBackend)));
  renderer.SetOverlayProvider(&ui);
  // Headless, nothing sees the particles, the camera or the runner's limbs: effects keep their
  // schedule but emit nothing, the camera stays put and the limbs hold their pose.
  renderer.SetUpdateUndrawnLooks(windowed);
  ConnectLifecycle(rt, out.window.get());
  return true;
}

}  // namespace plankrun
