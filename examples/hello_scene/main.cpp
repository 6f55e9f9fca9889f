// The smallest scene on the engine alone: a camera looking at a lit box and a button on a canvas.
// Headless by default: an input script taps the button, and the program exits 0 once the click has
// arrived. With --window it opens a window (the SDL backend) and keeps the script's tap.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/backends/sdl_gles/gl_render_backend.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFrames = 30;
// Frame 10 taps the control named HelloBtn, through the same pointer path as a finger.
constexpr const char* kScript = "10 tap HelloBtn\n";

// A scene is a function that builds objects and sets their components' fields.
void BuildHelloScene(engine::Runtime& rt, int& clicks) {
  engine::SceneObject& camera = rt.CreateObject("Main Camera");
  camera.tag = engine::Camera::kMainCameraTag;
  camera.GetTransform().SetPosition({0, 2, -5});
  camera.AddComponent<engine::Camera>().LookAt({0, 0, 0});

  engine::SceneObject& sun = rt.CreateObject("Sun");
  sun.GetTransform().SetRotation(engine::Quat(engine::Vec3(0.9f, 0.4f, 0)));
  sun.AddComponent<engine::Light>();

  engine::SceneObject& box = rt.CreateObject("Box");
  box.AddComponent<engine::MeshRenderer>().mesh =
      engine::Mesh::Box(engine::Vec3(1), {0.95f, 0.62f, 0.18f, 1});

  engine::SceneObject& canvas = rt.CreateObject<engine::RectTransform>("Canvas");
  canvas.AddComponent<engine::Canvas>();
  // Named after what it does, so an input script can press it with "tap HelloBtn".
  engine::SceneObject& button =
      rt.CreateObject<engine::RectTransform>("HelloBtn", &canvas.GetTransform());
  auto& rect = *button.GetTransformAs<engine::RectTransform>();
  rect.SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
  rect.SetSizeDelta({420, 140});
  button.AddComponent<engine::Image>().color = {0.2f, 0.45f, 0.85f, 1};
  button.AddComponent<engine::Button>().onClick.AddListener([&clicks] {
    ++clicks;
    std::puts("hello_scene: the button was clicked");
  });
  engine::SceneObject& label =
      rt.CreateObject<engine::RectTransform>("HelloBtnText", &button.GetTransform());
  label.GetTransformAs<engine::RectTransform>()->Stretch();
  label.AddComponent<engine::RichTextLabel>().SetText("<b>Hello</b>");
}

}  // namespace

int main(int argc, char** argv) {
  const bool windowed = argc > 1 && std::strcmp(argv[1], "--window") == 0;

  engine::Runtime rt;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderBackend> drawing;  // null: headless, nothing is drawn
  if (windowed) {
    std::string error;
    window = engine::Window::Create({.title = "Hello scene"}, &error);
    if (!window) {
      std::fprintf(stderr, "hello_scene: no window: %s\n", error.c_str());
      return 1;
    }
    drawing = std::make_unique<engine::GlRenderBackend>();
  } else {
    engine::Screen::SetSize(1080, 1920);
  }

  // The subsystems a scene with a camera and a button needs: input, the UI and the renderer.
  auto script = std::make_unique<engine::ScriptedInputBackend>();
  script->SetControlLocator([&rt](std::string_view name) {
    return rt.GetSubsystem<engine::UiSystem>()->ControlCentre(name);
  });
  if (!script->LoadText(kScript)) return 1;
  rt.AddSubsystem(std::make_unique<engine::InputSystem>(std::move(script)));
  auto& ui = rt.AddSubsystem(std::make_unique<engine::UiSystem>());
  rt.AddSubsystem(std::make_unique<engine::Renderer>(std::move(drawing))).SetOverlayProvider(&ui);

  int clicks = 0;
  rt.RegisterScene(0, "Hello", [&clicks](engine::Runtime& r) { BuildHelloScene(r, clicks); });
  rt.LoadSceneNow(0);

  for (int frame = 0; frame < kFrames; ++frame) {
    if (window) window->PumpEvents();
    rt.Frame(kFrameSeconds);
    if (window) window->SwapBuffers();
  }
  if (clicks != 1) {
    std::fprintf(stderr, "hello_scene: expected one click, got %d\n", clicks);
    return 1;
  }
  return 0;
}
