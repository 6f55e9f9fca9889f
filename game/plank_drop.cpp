#include "game/plank_drop.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/level_handler.h"
#include "game/plank_script.h"

namespace plankrun {
namespace {
constexpr float kStillDegrees = 0.05f;  // per frame
constexpr float kShortOfStop = 3.0f;    // a plank at its stop is not stuck on anything
}  // namespace

void PlankDrop::OnUpdate() {
  if (dropped_ || !LevelHandler::IsGameOver) return;
  auto* plank = GetComponent<PlankScript>();
  auto* hinge = GetComponent<engine::HingeJoint>();
  auto* body = GetComponent<engine::RigidBody>();
  if (!plank || !hinge || !body || body->isKinematic || plank->reachedSupportPoint ||
      !hinge->Enabled())
    return;
  const float angle = hinge->Angle();
  const bool still = std::fabs(angle - lastAngle_) < kStillDegrees;
  lastAngle_ = angle;
  if (!still || angle > hinge->limits.max - kShortOfStop) {
    still_ = 0;
    return;
  }
  still_ += engine::Time::Delta();
  if (still_ < standSeconds) return;
  dropped_ = true;
  hinge->SetEnabled(false);
  Object().SetLayer(dropLayer);
  body->AddForce({0, -2.0f, 3.0f}, engine::ForceMode::VelocityChange);
  GetRuntime().Destroy(Object(), lifeAfterDrop);
}

}  // namespace plankrun
