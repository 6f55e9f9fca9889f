#include "game/player_script.h"

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_effect.h"
#include "game/floating_origin.h"
#include "game/level_handler.h"
#include "game/pillars_handler.h"
#include "game/run_services.h"

namespace plankrun {

void PlayerScript::OnStart() {
  animator = GetComponent<engine::Animator>();
  cc = GetComponent<engine::CharacterController>();
  if (RunServices* services = RunServices::Instance()) services->RunStarted();
}

void PlayerScript::OnUpdate() {
  for (const engine::Touch& touch : engine::Input::Touches()) {
    if (touch.phase == engine::TouchPhase::Began) {
      initTouch = touch;
      touchDistanceY = touch.position.y;
    } else if (touch.phase == engine::TouchPhase::Ended && touch.position.y > touchDistanceY) {
      Jump();
    }
  }
  const float dt = engine::Time::Delta();
  if (startRunning && cc) cc->Move(engine::Vec3(0, 0, 1) * moveSpeed * dt);
  if (animator) animator->SetBool("Run", startRunning);
  GravityFunctionality();
  if (LevelHandler::IsGameOver) startRunning = false;
}

void PlayerScript::GravityFunctionality() {
  const engine::Vec3 feet = groundCheck ? groundCheck->Position() : GetTransform().Position();
  isGrounded = engine::Physics::CheckSphere(feet, groundDistance, groundMask);
  if (isGrounded && velocity.y < 0) velocity.y = kGroundedFallSpeed;
  const float dt = engine::Time::Delta();
  velocity.y += gravity * dt;
  if (cc) cc->Move(velocity * dt);
}

void PlayerScript::Jump() {
  if (animator) animator->SetBool("Jump", true);
  isJumping = true;
  Invoke(&PlayerScript::NotJumping, kJumpDuration);
  engine::Trace::Event("jump");
}

void PlayerScript::NotJumping() {
  if (animator) animator->SetBool("Jump", false);
  isJumping = false;
}

void PlayerScript::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& volume = other.Object();
  if (volume.CompareTag("Trigger")) Arrive(volume);
  if (volume.CompareTag("PlusPointSphere")) GetRuntime().Destroy(volume);
}

void PlayerScript::Arrive(engine::SceneObject& trigger) {
  LevelHandler* level = levelHandler ? levelHandler->GetComponent<LevelHandler>() : nullptr;
  engine::Transform* mount = trigger.GetTransform().Parent();
  engine::Transform* pillar = mount ? mount->Parent() : nullptr;
  if (!level || !pillar) return;
  if (auto* handler = pillar->Object().GetComponent<PillarsHandler>())
    level->currentPillarId = handler->pillarId;
  level->BuildPillar();
  if (engine::Transform* plank = mount->Child(0)) level->activePlank = &plank->Object();
  startRunning = false;
  if (animator) animator->SetBool("Run", false);
  engine::Trace::Event("arrived", {{"pillar_id", level->currentPillarId}});

  if (pillar->ChildCount() >= 2) PlayArrivalEffect(*pillar);
  FloatingOrigin::AfterArrival(GetRuntime(), *level, pillar->Position().z);
}

void PlayerScript::PlayArrivalEffect(engine::Transform& pillar) {
  engine::Transform* decoration = pillar.Child(1);
  if (decoration->ChildCount() > 0) {
    engine::Transform* effect = decoration->Child(0);
    if (auto* particles = effect->Object().GetComponent<engine::ParticleEffect>())
      particles->Play();
    GetRuntime().Destroy(effect->Object(), kArrivalEffectLife);
    effect->SetParent(nullptr, true);
  }
  GetRuntime().Destroy(decoration->Object());
}

}  // namespace plankrun
