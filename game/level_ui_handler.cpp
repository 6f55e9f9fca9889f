#include "game/level_ui_handler.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "flow/scene_transition_handler.h"
#include "game/level_handler.h"
#include "game/run_services.h"

namespace plankrun {
namespace {

void SetAdCanvas(bool active) {
  if (RunServices* services = RunServices::Instance()) services->SetAdCanvasActive(active);
}

void SetBubbleMoving() {
  if (RunServices* services = RunServices::Instance()) services->SetBubbleMoving();
}

void FadeTo(int buildIndex) {
  if (SceneTransitionHandler* fader = SceneTransitionHandler::Instance.Get())
    fader->FadeIn(buildIndex);
}

}  // namespace

void LevelUIHandler::OnCreate() {
  if (Instance && Instance.Get() != this) {
    GetRuntime().Destroy(Object());
    return;
  }
  Instance = this;
}

void LevelUIHandler::OnStart() {
  Invoke(&LevelUIHandler::DisableInstruction, kInstructionSeconds);
  SetAdCanvas(false);
}

void LevelUIHandler::GameOver() {
  const int score = lh ? lh->gameScore : 0;
  if (currentScoreTMP) currentScoreTMP->SetText(std::to_string(score));
  if (gameOverUI) gameOverUI->SetActive(true);
  if (gamePlayUI) gamePlayUI->SetActive(false);
  SetAdCanvas(true);
  SetBubbleMoving();
  if (LoadInt(keys::kPlayerHighscore) < score) {
    SaveInt(keys::kPlayerHighscore, score);
    engine::Trace::Event("best_score", {{"score", score}});
  }
  if (bestScoreTxt)
    bestScoreTxt->SetText("Best " + std::to_string(LoadInt(keys::kPlayerHighscore)));
  if (RunServices* services = RunServices::Instance()) services->RunCompleted(score);
}

void LevelUIHandler::RetryBtn() {
  SetBubbleMoving();
  SetAdCanvas(false);
  ++LevelHandler::retryCounts;
  FadeTo(GetRuntime().ActiveSceneIndex());
}

void LevelUIHandler::ExitLevelBtn() {
  // An exit is never a continue: one it replaced must not start the next level played at its
  // score with a dead Continue.
  LevelHandler::respawn = false;
  if (RunServices* services = RunServices::Instance()) services->ParkBubble(kBubbleParking);
  SetAdCanvas(true);
  FadeTo(kMainMenuBuildIndex);
}

void LevelUIHandler::DisableInstruction() {
  if (instructionSet) instructionSet->SetActive(false);
}

}  // namespace plankrun
