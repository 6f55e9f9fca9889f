#pragma once
// The benchmark level built directly in Bullet, as a game without our layer would, doing exactly
// the work our layer asks of Bullet: the same shapes, sub-steps and solver passes, the same
// broadphase pairs, trigger pairs' narrow phase only in a step's last sub-step, a kinematic
// capsule swept with the same collide-and-slide (looking for triggers only after travelling its
// own width since the last step), and trigger overlaps gathered from the contact manifolds and
// compared with the previous step's. Bodies use their box shapes directly.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/physics/level_layout.h"

namespace physics_bench {

// Leaves trigger pairs out of a sub-step's narrow phase, as our world's dispatcher does.
class TriggerSkippingDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool skipTriggers = false;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

class BulletLevel {
 public:
  explicit BulletLevel(int scenery = 0);
  ~BulletLevel();
  BulletLevel(const BulletLevel&) = delete;
  BulletLevel& operator=(const BulletLevel&) = delete;

  void Step();
  void Recycle();

  float RunnerX() const { return static_cast<float>(runner_.getWorldTransform().getOrigin().x()); }
  float PlankAngle() const;
  long TriggerEnters() const { return enters_; }

 private:
  btCollisionObject& AddFixed(const BoxSpec& entry, bool trigger, int id);
  btRigidBody& AddBody(const BoxSpec& entry, const btQuaternion& rotation, float mass, int id);
  void MoveRunner(const btVector3& motion);
  void GatherTriggers();

  btDefaultCollisionConfiguration config_;
  TriggerSkippingDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> fixed_;  // pillars and triggers
  std::vector<std::unique_ptr<btRigidBody>> bodies_;       // plank, then the halves
  std::unique_ptr<btHingeConstraint> hinge_;
  btTransform plankReference_;

  btCapsuleShape runnerShape_{kRunnerRadius, kRunnerHeight - 2 * kRunnerRadius};
  btCollisionObject runner_;
  RunnerPath path_;
  btScalar movedSinceStep_ = 0;  // the runner's travel since the last physics step

  std::vector<std::uint64_t> touching_;  // trigger pairs overlapping this step, sorted
  std::vector<std::uint64_t> previous_;
  std::vector<std::uint64_t> swept_;  // crossed by the runner's move since the last step
  long enters_ = 0;
};

}  // namespace physics_bench
