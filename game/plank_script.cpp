#include "game/plank_script.h"

#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/canvas.h"
#include "game/level_handler.h"
#include "game/player_script.h"
#include "game/spike_script.h"

namespace plankrun {

void PlankScript::OnStart() {
  // The level's own canvas: the fader and the ad canvas outlive the scene and come first.
  const engine::Canvas* canvas = GetRuntime().FindFirstActive<engine::Canvas>(
      [](const engine::Canvas& c) { return !c.Object().SurvivesLoads(); });
  if (canvas && canvas->GetTransform().ChildCount() > 0)
    gameOverMenu = &canvas->GetTransform().Child(0)->Object();
  plankScalingActive = true;
  rb = GetComponent<engine::RigidBody>();
}

void PlankScript::OnUpdate() {
  if (startRotation) {
    plankScalingActive = false;
    if (rb) rb->isKinematic = false;
  }
  // A plank that landed and has told the level it is at rest has nothing left to watch: the
  // game-over check below would return at once.
  if (!startRotation && reachedSupportPoint && (entered || !spawnObs)) return;
  engine::HingeJoint* hinge = Hinge();
  if (!hinge || hinge->Angle() < hinge->limits.max - kRestTolerance) return;
  if (!entered && spawnObs) {
    entered = true;
    LevelHandler::PlaceIt = true;
    engine::Trace::Event("plank_at_rest");
  }
  Invoke(&PlankScript::GameOver, kGameOverCheckDelay);
}

engine::HingeJoint* PlankScript::Hinge() {
  if (!hinge_) hinge_ = GetComponent<engine::HingeJoint>();
  return hinge_.Get();
}

void PlankScript::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& hit = other.Object();
  LevelHandler* level = LevelHandler::Instance.Get();
  if (hit.CompareTag("PlankSupportPoint")) {
    // A plank that broke on a spike or went through a game-over trigger can still fall flat on
    // the support: the run is over by then, so it neither scores nor sets the runner off.
    if (LevelHandler::IsGameOver) return;
    reachedSupportPoint = true;
    PlayerScript::startRunning = true;
    startRotation = false;
    if (level) level->ScoreIncrement(1);
    engine::Trace::Event("plank_landed");
  } else if (hit.CompareTag("GameOverSpike")) {
    BreakOn(hit);
  } else if (hit.CompareTag("GameOverTrigger")) {
    if (level) level->GameOver();
    hit.SetActive(false);
    if (gameOverMenu) gameOverMenu->SetActive(true);
  }
  if (hit.CompareTag("PlusPointSphere") && !LevelHandler::IsGameOver) {
    if (level) level->ScoreIncrement(1);
    GetRuntime().Destroy(hit);
  }
}

void PlankScript::BreakOn(engine::SceneObject& spike) {
  if (gameOverMenu) gameOverMenu->SetActive(true);
  if (originalPlank) originalPlank->SetActive(false);
  if (auto* renderer = spike.GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
  if (auto* turning = spike.GetComponent<SpikeScript>()) turning->SetEnabled(false);
  if (spike.GetTransform().ChildCount() > 0)
    if (auto* burst =
            spike.GetTransform().Child(0)->Object().GetComponent<engine::ParticleEffect>())
      burst->Play();
  const engine::Vec3 pushes[] = {{-plankForce, 0, 0}, {plankForce, 0, 0}};
  engine::SceneObject* halves[] = {plank_1.Get(), plank_2.Get()};
  for (engine::SceneObject* half : halves)
    if (half) {
      half->SetActive(true);
      half->GetTransform().SetParent(nullptr, true);
    }
  for (int i = 0; i < 2; ++i)
    if (halves[i])
      if (auto* body = halves[i]->GetComponent<engine::RigidBody>())
        body->AddForce(pushes[i], engine::ForceMode::Force);
  if (LevelHandler* level = LevelHandler::Instance.Get()) level->GameOver();
}

void PlankScript::GameOver() {
  if (reachedSupportPoint) return;
  if (LevelHandler* level = LevelHandler::Instance.Get()) level->GameOver();
  if (gameOverMenu) gameOverMenu->SetActive(true);
}

}  // namespace plankrun
