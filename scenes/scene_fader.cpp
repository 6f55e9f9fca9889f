#include "scenes/scene_fader.h"

#include <algorithm>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/ui/image.h"
#include "flow/dont_destroy_on_reload.h"
#include "flow/scene_transition_handler.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {

constexpr int kFaderSortOrder = 1000;  // above every scene's canvases
constexpr engine::Vec4 kFadeColour{0.04f, 0.05f, 0.09f, 1.0f};

// The cover is child 0 of the fader; it is switched off while clear so it neither draws nor
// catches taps, and catches them while it covers the screen.
void SetCover(engine::SceneObject& root, float alpha) {
  engine::Transform* child = root.GetTransform().Child(0);
  if (!child) return;
  engine::SceneObject& cover = child->Object();
  if (auto* image = cover.GetComponent<engine::Image>()) image->color.a = alpha;
  cover.SetActive(alpha > 0.0f);
}

engine::AnimationClip FadeClip(const char* name, float from, float to) {
  engine::AnimationClip clip;
  clip.name = name;
  clip.duration = kFadeSeconds;
  clip.sample = [from, to](engine::SceneObject& root, float t) {
    SetCover(root, from + (to - from) * std::clamp(t / kFadeSeconds, 0.0f, 1.0f));
  };
  return clip;
}

std::shared_ptr<const engine::AnimatorController> FaderController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddTrigger(SceneTransitionHandler::kFadeInTrigger);
    c->AddState("Clear", FadeClip("Clear", 0.0f, 0.0f));
    c->AddState("Cover", FadeClip("Cover", 0.0f, 1.0f)
                             .AddEvent(kFadeSeconds, SceneTransitionHandler::kChangeSceneEvent));
    c->AddState("Reveal", FadeClip("Reveal", 1.0f, 0.0f));
    c->AddTransition("Clear", "Cover").IfTrigger(SceneTransitionHandler::kFadeInTrigger);
    // A request while the new scene is being revealed covers it again at once.
    c->AddTransition("Reveal", "Cover").IfTrigger(SceneTransitionHandler::kFadeInTrigger);
    c->AddTransition("Cover", "Reveal").AfterExitTime(1.0f);
    c->AddTransition("Reveal", "Clear").AfterExitTime(1.0f);
    return c;
  }();
  return controller;
}

}  // namespace

engine::SceneObject& BuildSceneFader(engine::Runtime& rt) {
  engine::SceneObject& fader = ui::Canvas(rt, "SceneFader", kFaderSortOrder);
  fader.GetTransformAs<engine::RectTransform>()->Stretch();
  engine::SceneObject& cover =
      ui::Panel(rt, "FadeCover", fader, {0.5f, 0.5f}, {0, 0}, {0, 0}, kFadeColour);
  cover.GetTransformAs<engine::RectTransform>()->Stretch();
  cover.SetActive(false);
  auto& animator = fader.AddComponent<engine::Animator>();
  animator.SetController(FaderController());
  fader.AddComponent<SceneTransitionHandler>().animator = &animator;
  fader.AddComponent<DontDestroyOnReload>();
  return fader;
}

}  // namespace plankrun
