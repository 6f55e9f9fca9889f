#include "game/level_handler.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "game/level_ui_handler.h"
#include "game/pillars_handler.h"
#include "game/plank_script.h"
#include "game/run_services.h"

namespace plankrun {

void LevelHandler::OnCreate() {
  IsGameOver = false;
  if (Instance && Instance.Get() != this) {
    GetRuntime().Destroy(Object());
    return;
  }
  Instance = this;
}

void LevelHandler::OnStart() {
  if (respawn) {
    if (engine::SceneObject* instruction = GetRuntime().FindWithTag("Instruction"))
      instruction->SetActive(false);
    gameScore = LoadInt(keys::kRespawnScore);
    ShowScore();
  }
  numberOfApple = LoadInt(keys::kNumberOfApples);
  for (int i = 0; i < kPillarsBuiltAtStart; ++i) BuildPillar();
}

void LevelHandler::BuildPillar() {
  if (pillarTemplates.empty()) {
    engine::Log::Error("LevelHandler has no pillar templates");
    return;
  }
  auto& random = engine::Random::Global();
  pillarAddDist += static_cast<float>(random.Range(kMinGap, kMaxGap + 1));
  int index = random.Range(0, static_cast<int>(pillarTemplates.size()));
  engine::SceneObject& pillar =
      GetRuntime().Instantiate(pillarTemplates[static_cast<std::size_t>(index)],
                               {0.0f, kPillarHeight, pillarAddDist}, engine::kIdentityRotation);
  pillars.emplace_back(&pillar);
  if (auto* handler = pillar.GetComponent<PillarsHandler>())
    handler->pillarId = static_cast<int>(pillars.size()) - 1;
  pillar.GetTransform().SetParent(&GetTransform(), true);
  if (engine::Transform* mount = pillar.GetTransform().Child(0))
    if (engine::Transform* plank = mount->Child(0))
      if (auto* script = plank->Object().GetComponent<PlankScript>()) script->spawnObs = true;
  engine::Trace::Event("pillar_built",
                       {{"id", static_cast<int>(pillars.size()) - 1}, {"z", pillarAddDist}});
}

void LevelHandler::OnUpdate() {
  if (appleCountTxt) appleCountTxt->SetText(std::to_string(numberOfApple));
  if (!PlaceIt) return;
  PlaceIt = false;
  if (pillars.size() < 2 || !pillars[0] || !pillars[1]) {
    engine::Log::Error("LevelHandler track lost its head pillars");
    return;
  }
  float z0 = pillars[0]->GetTransform().Position().z;
  float z1 = pillars[1]->GetTransform().Position().z;
  if (std::fabs(z0 - z1) > kAppleGap) {
    engine::SceneObject& apple = GetRuntime().Instantiate(
        fruitTemplate, {0.0f, kAppleHeight, z1 - kAppleBeforePillar}, engine::kIdentityRotation);
    spawnedFruits.emplace_back(&apple);
  }
  pillars.erase(pillars.begin());
}

void LevelHandler::ScoreIncrement(int amount) {
  gameScore += amount;
  ShowScore();
  PlankScript::increaseScore = false;
  engine::Trace::Event("score", {{"score", gameScore}});
}

void LevelHandler::ShowScore() {
  if (gameScoreTxt) gameScoreTxt->SetText(std::to_string(gameScore));
}

void LevelHandler::GameOver() {
  if (runEnded_) return;
  runEnded_ = true;
  IsGameOver = true;
  SaveInt(keys::kNumberOfApples, numberOfApple);
  engine::Trace::Event("game_over", {{"score", gameScore}});
  if (LevelUIHandler* screen = LevelUIHandler::Instance.Get()) screen->GameOver();
  if (retryCounts >= kInterstitialEveryRetries && retryCounts % kInterstitialEveryRetries == 0)
    if (RunServices* services = RunServices::Instance()) services->ShowInterstitial();
}

bool LevelHandler::SpaceHeld() {
  return engine::Input::GetKey(engine::Key::Space);
}

// A finger that lifted this frame no longer touches the screen.
bool LevelHandler::FingerDown() {
  for (const engine::Touch& t : engine::Input::Touches())
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
      return true;
  return false;
}

bool LevelHandler::InputHeld() {
  return SpaceHeld() || FingerDown();
}

void LevelHandler::PlankSizeSetup() {
  if (!activePlank) return;
  auto* plank = activePlank->GetComponent<PlankScript>();
  if (!plank) return;
  engine::Transform& t = activePlank->GetTransform();
  if (InputHeld() && plank->plankScalingActive && !plankOverSized) {
    engine::Vec3 scale = t.LocalScale();
    const float length = scale.z;
    if (t.ChildCount() > 0) t.Child(0)->Object().SetActive(true);
    t.SetLocalScale({scale.x, scale.y, length + rate * scalingSpeed});
    pressed = true;
    // The test reads the length before this step's growth: the plank grows once more at 40.
    if (length >= kMaxPlankLength) plankOverSized = true;
  } else if (plankOverSized || (pressed && !SpaceHeld()) || (pressed && !FingerDown())) {
    t.SetParent(nullptr, true);
    plank->startRotation = true;
    plankOverSized = false;
    pressed = false;
    engine::Trace::Event("plank_released", {{"length", t.LocalScale().z}});
  }
}

}  // namespace plankrun
