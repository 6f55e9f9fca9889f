#pragma once
// The Bullet side of the physics world. Only engine/physics sources include this header; game
// code sees the components and PhysicsWorld only.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec3(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// What a Bullet collision object's user pointer refers to.
enum class OwnerKind : int { Shape = 1, Body = 2 };

struct BodyProxy;
class WorldImpl;

// Bit for bit, so +0 and -0 differ: Bullet may answer equal poses of differently signed zeros
// differently.
inline bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool SamePose(const btTransform& a, const btTransform& b);

// One collision object as a query near it saw it. A query that meets the same objects in the same
// order, poses, bounds and settings gets the same answer, so it can reuse the last one.
struct Nearby {
  const btCollisionObject* object = nullptr;
  const btCollisionShape* shape = nullptr;
  unsigned revision = 0;  // of its collider or body: a rebuilt shape is a different one
  int layer = 0;
  bool trigger = false;
  bool solid = false;
  btTransform pose;
  btVector3 aabbMin, aabbMax;
};
bool SameNearby(const std::vector<Nearby>& a, const std::vector<Nearby>& b);

// The broadphase bounds Bullet last worked out for an object that Bullet itself never moves (a
// collider's own object, a kinematic body) and what it worked them out from: while those stand,
// working them out again in the next sub-step gives the same bounds.
struct BoundsMemo {
  bool valid = false;
  const btCollisionShape* shape = nullptr;
  unsigned revision = 0;
  btTransform pose;
  btVector3 aabbMin, aabbMax;
};

// A character controller's last Move and what it met, to repeat it while nothing there changed
// (a runner standing still sweeps into the same floor every frame).
struct MoveMemo {
  bool valid = false;
  btVector3 start;
  Vec3 motion{0.0f};
  unsigned revision = 0;  // the controller's own
  int layer = 0;
  float skin = 0;
  bool withTriggers = false;
  unsigned layersRevision = 0;
  std::vector<Nearby> seen;
  btVector3 end;
  CollisionFlags flags = CollisionFlags::None;
  std::vector<ShapeProxy*> triggers;  // crossed on the way, before anything stopped it
};

// One registered collider (a character controller included). It watches its transform, and it
// and its collider's settings put it on the world's list of colliders to read at the next step.
struct ShapeProxy final : TransformWatcher {
  void TransformChanged() override;

  WorldImpl* world = nullptr;
  bool pending = false;  // on the world's list
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;  // the same component, when it is one
  std::uint32_t id = 0;                       // registration order, for stable pair keys
  std::weak_ptr<char> alive;
  ColliderShape shape;  // as last built, before scale
  Vec3 builtScale{1.0f};
  bool trigger = false;
  int layer = 0;
  std::unique_ptr<btConvexShape> btShape;
  BodyProxy* body = nullptr;  // the enabled rigid body on the same object
  int childIndex = -1;        // in the body's compound, for a solid collider on a body
  std::unique_ptr<btCollisionObject> object;  // own collision object when not part of a body
  unsigned seenVersion = 0;
  bool badShapeReported = false;
  // The collider's shape as last read and as cleaned then: an unchanged read skips the cleaning.
  bool readCached = false;
  bool lastReadOk = false;
  ColliderShape lastRead, lastClean;
  bool badPoseReported = false;
  float movedSinceStep = 0;  // a controller's travel since the last physics step
  unsigned revision = 0;     // new on every change to its object, shape, layer or trigger flag
  MoveMemo lastMove;         // a controller's
  // A static collider moved in consecutive steps (a turning spike) is kept awake while it keeps
  // moving, so the broadphase keeps it with the moving objects instead of shuttling it over.
  bool restless = false;
  unsigned movedStep = 0;
  BoundsMemo bounds;  // of its own object

  bool InCompound() const { return body && !trigger; }
  bool Moving() const { return body || controller; }
};

struct BodyProxy {
  RigidBody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // the compound's only child with no solid collider
  std::unique_ptr<btRigidBody> rigid;
  // One solid collider: the body collides through its shape alone, which spares Bullet the
  // compound's per-pair work; otherwise through the compound.
  bool direct = false;
  std::vector<ShapeProxy*> members;  // colliders on the body's object, registration order
  std::vector<ShapeProxy*> solids;   // compound children, in child order
  btTransform principal = btTransform::getIdentity();  // centre of mass in scaled local space
  Vec3 builtScale{1.0f};
  float mass = 1.0f;
  bool kinematic = false;
  bool inWorld = false;
  bool dirty = true;  // compound or mass properties to rebuild before the next step
  unsigned seenVersion = 0;
  unsigned revision = 0;  // new on every rebuild, so joints re-anchor and queries look again
  // Gathered by AddForce; applied with the mass of the step that applies them.
  Vec3 pendingForce{0.0f};
  Vec3 pendingAcceleration{0.0f};
  Vec3 pendingImpulse{0.0f};
  Vec3 pendingVelocityChange{0.0f};
  bool badMassReported = false;
  bool badPoseReported = false;
  // A kinematic body's velocity is the one Bullet derives for a body standing still: kept while
  // it stands still.
  bool kinematicSettled = false;
  BoundsMemo bounds;            // a kinematic body's
  bool touchesDynamic = false;  // a kinematic body's, at the end of the last step
  // A dynamic body's rest clock as the world keeps it (see ReservedWorld::updateActivationState),
  // Bullet's as the last sub-step left it, whether an awake kinematic object touches it now, and
  // whether the last sub-step with such a touch pushed it there.
  btScalar restClock = 0;
  btScalar lastClock = 0;
  bool kinematicTouch = false;
  bool touchPushed = false;

  bool Dynamic() const { return rigid && !kinematic; }
};

struct JointProxy {
  HingeJoint* joint = nullptr;
  // Held in place, so a joint taking effect (a plank let go) allocates nothing.
  std::optional<btHingeConstraint> constraint;
  BodyProxy* a = nullptr;
  BodyProxy* b = nullptr;
  unsigned revisionA = 0;
  unsigned revisionB = 0;
  Vec3 builtAnchor{0.0f};
  Vec3 builtAxis{0.0f};
  // The hinge frame where the joint took effect: in the connected body's object frame, or the
  // world's.
  bool hasReference = false;
  btTransform reference = btTransform::getIdentity();
  bool noBodyReported = false;
  bool badSettingsReported = false;
  bool badLimitsReported = false;
};

struct PairRecord {
  std::uint64_t key;
  ShapeProxy* a;
  ShapeProxy* b;
  bool entered;
};

struct ContactEvent {
  std::uint64_t key;
  Collider* a;
  Collider* b;
  std::weak_ptr<char> aAlive;
  std::weak_ptr<char> bAlive;
  bool enter;
  bool done;
};

struct SweptTrigger {
  ShapeProxy* trigger;
  float fraction;
};

// A trigger pair's last narrow phase: both sides as they stood then.
struct TriggerCheck {
  const btCollisionAlgorithm* algorithm;
  const btCollisionObject* a;
  const btCollisionObject* b;
  unsigned revisionA, revisionB;
  btTransform poseA, poseB;
};

// Bullet's dispatcher, able to leave trigger pairs out of a sub-step: overlaps are read once per
// step, after its last sub-step, so the earlier ones need no trigger contacts. A trigger pair
// whose two sides have not moved or changed since its last narrow phase keeps that contact
// manifold: the same poses give the same points again (a runner waiting on a pillar stands in
// its triggers for seconds). One that changed is looked at again even when both sides rest,
// where Bullet would leave it: a trigger moved or reshaped around a sleeping body.
class StepDispatcher final : public btCollisionDispatcher {
 public:
  explicit StepDispatcher(btCollisionConfiguration* config);
  bool skipTriggers = false;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  void freeCollisionAlgorithm(void* ptr) override;

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  // Whether the pair's manifold holds what a narrow phase now would leave in it.
  bool KeepsManifold(btCollisionAlgorithm& algorithm, const btCollisionObject& a,
                     const btCollisionObject& b);
  std::vector<TriggerCheck> triggerChecks_;
  btManifoldArray manifolds_;    // KeepsManifold's scratch
  bool changedTrigger_ = false;  // the pair being looked at is a trigger pair that changed
};

// A static collider woke or went back to sleep: the world looks again at which objects can wake.
void ActivityChanged(btDiscreteDynamicsWorld& world);

class WorldImpl;
// The world of the component's runtime; nullptr (and one info line per runtime) when none.
WorldImpl* FindWorld(const Component& component);

class WorldImpl {
 public:
  static constexpr float kMinExtent = 1e-4f;  // smallest half size of a shape
  static constexpr float kMinMass = 1e-3f;
  static constexpr float kDefaultMargin = 0.04f;

  WorldImpl();
  ~WorldImpl();

  // Registration (from the components' OnEnable / OnDisable).
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& rb);
  void RemoveBody(RigidBody& rb);
  void AddJoint(HingeJoint& joint);
  void RemoveJoint(HingeJoint& joint);
  // For SystemLink.
  void Add(Collider& collider) { AddCollider(collider); }
  void Remove(Collider& collider) { RemoveCollider(collider); }
  void Add(RigidBody& rb) { AddBody(rb); }
  void Remove(RigidBody& rb) { RemoveBody(rb); }
  void Add(HingeJoint& joint) { AddJoint(joint); }
  void Remove(HingeJoint& joint) { RemoveJoint(joint); }

  void Step(float step);

  void SetGravity(Vec3 gravity);
  void ShiftOrigin(Vec3 offset);
  Vec3 Gravity() const;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const { return (layerMasks_[a] & LayerBit(b)) != 0; }
  // The collider's settings or transform changed: it is read again at the next step.
  void MarkChanged(ShapeProxy& sp);

  bool CheckSphere(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) const;
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                       QueryTriggers triggers) const;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                    QueryTriggers triggers) const;
  CollisionFlags MoveController(ShapeProxy& proxy, Vec3 motion);

  float JointAngle(const JointProxy& joint) const;

  // The collider behind a Bullet object (and compound child index); nullptr for none.
  static ShapeProxy* ShapeOf(const btCollisionObject* object, int childIndex);
  // The collider a contact or hit belongs to, from Bullet's object and child index (-1 for a
  // body colliding through its one collider's shape).
  static ShapeProxy* PartOf(const btCollisionObject* object, int childIndex);
  static BodyProxy* BodyOf(const btCollisionObject* object);
  // Whether the world's pair filter lets these two objects meet.
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  // Adds the objects whose broadphase bounds touch the box, in the broadphase's order.
  void GatherNearby(const btVector3& aabbMin, const btVector3& aabbMax,
                    std::vector<Nearby>& out) const;
  // A value never handed out before, for revisions.
  unsigned NextRevision() { return ++revisions_; }

 private:
  // membership
  void AttachShape(ShapeProxy& sp);
  void DetachShape(ShapeProxy& sp);
  void CreateOwnObject(ShapeProxy& sp);
  void DestroyOwnObject(ShapeProxy& sp);
  void RefreshObject(btCollisionObject* object);
  // sync
  bool AnyDynamicAwake() const;
  void SleepStillKinematics();
  void SettleStatics();
  bool ReadShape(ShapeProxy& sp, ColliderShape& out);
  void RebuildOwnShape(ShapeProxy& sp, const ColliderShape& shape, Vec3 scale);
  void SyncShapes();
  void SyncShape(ShapeProxy& sp);
  void SyncBodies();
  void SyncOwnPose(ShapeProxy& sp, bool force);
  void RebuildBody(BodyProxy& bp);
  void ApplyPendingForces();
  void WriteBack();
  // joints
  void SyncJoints();
  void DropConstraint(JointProxy& jp);
  void BuildConstraint(JointProxy& jp);
  void ApplyLimits(JointProxy& jp);
  // contacts
  void GatherPairs();
  void DiffPairs();
  void Deliver();
  void DeliverTo(Collider& receiver, const std::weak_ptr<char>& receiverAlive, Collider& other,
                 const std::weak_ptr<char>& otherAlive, bool enter);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<StepDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<ShapeProxy>> shapes_;
  std::vector<ShapeProxy*> changed_;  // to read at the next step (MarkChanged)
  std::vector<ShapeProxy*> syncing_;  // the list being read
  std::vector<ShapeProxy*> controllers_;
  std::vector<ShapeProxy*> restless_;  // awake static colliders
  unsigned steps_ = 0;
  std::vector<std::unique_ptr<BodyProxy>> bodies_;
  std::vector<std::unique_ptr<JointProxy>> joints_;
  std::uint32_t nextId_ = 1;
  std::array<LayerMask, 32> layerMasks_;
  bool layersDirty_ = false;
  unsigned layersRevision_ = 0;
  unsigned revisions_ = 0;
  mutable std::vector<Nearby> nearby_;                // scratch for the query being answered
  mutable std::vector<const btDbvtNode*> nodeStack_;  // CheckSphere's walk of the broadphase
  float lastStep_ = 0.02f;

  std::vector<ShapeProxy*> rebuildTriggers_;  // RebuildBody's scratch
  std::vector<btScalar> rebuildMasses_;
  std::vector<PairRecord> active_;   // overlapping now, sorted by key
  std::vector<PairRecord> current_;  // scratch for the step being gathered
  std::vector<PairRecord> merged_;
  std::vector<ContactEvent> events_;                        // being delivered
  std::vector<std::pair<ShapeProxy*, ShapeProxy*>> swept_;  // crossed by a controller's Move
};

// Whether the object is (a part of) a trigger collider.
inline bool IsTrigger(const btCollisionObject* object) {
  const ShapeProxy* sp = WorldImpl::ShapeOf(object, -1);
  return sp && sp->trigger;
}

}  // namespace engine::physics_detail
