// The per-step work of the world: transforms in, one Bullet step, poses out, contacts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/shape_build.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

// The object's frame without its scale: shapes carry the scale themselves.
btTransform ObjectFrame(const Transform& t) {
  return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

bool PoseFinite(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return IsFinite(ToVec3(t.getOrigin())) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
         std::isfinite(q.z()) && std::isfinite(q.w());
}

float SafeDamping(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void ApplyGravity(btRigidBody& body, bool useGravity, const btVector3& gravity) {
  const int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(useGravity ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(useGravity ? gravity : btVector3(0, 0, 0));
}

}  // namespace

constexpr int kSolverSubSteps = 3;

void WorldImpl::Step(float step) {
  if (!(step > 0.0f) || !std::isfinite(step)) return;
  lastStep_ = step;
  ++steps_;
  if (layersDirty_) {
    layersDirty_ = false;
    for (auto& sp : shapes_) RefreshObject(sp->object.get());
    for (auto& bp : bodies_) RefreshObject(bp->rigid.get());
  }
  SyncShapes();
  SettleStatics();
  SyncBodies();
  SyncJoints();
  ApplyPendingForces();
  // The runtime's accumulator already fixes the rate; Bullet solves it in a few sub-steps so a
  // hinge stop holds against a fast swing instead of being crossed and pushed back. With no
  // dynamic body awake a step integrates nothing, so one sub-step does the same work.
  const int subSteps = AnyDynamicAwake() ? kSolverSubSteps : 1;
  for (int i = 0; i < subSteps; ++i) {
    dispatcher_->skipTriggers = i + 1 < subSteps;
    world_->stepSimulation(step / subSteps, 0);
  }
  dispatcher_->skipTriggers = false;
  SleepStillKinematics();
  WriteBack();
  GatherPairs();
  DiffPairs();
  Deliver();
}

// A kinematic body that stands still and touches no dynamic body sleeps: Bullet then leaves its
// bounds, velocity and pairs alone until it moves again (SyncBodies wakes it). One that a dynamic
// body touches stays awake, so it keeps that body awake as Bullet's kinematic bodies do.
void WorldImpl::SleepStillKinematics() {
  for (auto& bp : bodies_) bp->touchesDynamic = false;
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    BodyProxy* a = BodyOf(m->getBody0());
    BodyProxy* b = BodyOf(m->getBody1());
    if (!a || !b) continue;
    if (a->kinematic && b->Dynamic()) a->touchesDynamic = true;
    if (b->kinematic && a->Dynamic()) b->touchesDynamic = true;
  }
  for (auto& bp : bodies_) {
    if (!bp->inWorld || !bp->kinematic) continue;
    btRigidBody& body = *bp->rigid;
    if (bp->touchesDynamic) {
      if (body.getActivationState() == ISLAND_SLEEPING)
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (bp->kinematicSettled && body.getActivationState() == DISABLE_DEACTIVATION) {
      body.forceActivationState(ISLAND_SLEEPING);
    }
  }
}

bool WorldImpl::AnyDynamicAwake() const {
  for (const auto& bp : bodies_)
    if (bp->inWorld && bp->Dynamic() && bp->rigid->isActive()) return true;
  return false;
}

// A shape with an object of its own gets a new Bullet shape in place.
void WorldImpl::RebuildOwnShape(ShapeProxy& sp, const ColliderShape& shape, Vec3 scale) {
  sp.shape = shape;
  sp.builtScale = scale;
  std::unique_ptr<btConvexShape> rebuilt = BuildShape(shape, scale);
  sp.object->setCollisionShape(rebuilt.get());
  sp.btShape = std::move(rebuilt);
  sp.revision = NextRevision();
  // Cached pair algorithms may hold the old shape's data.
  if (auto* handle = sp.object->getBroadphaseHandle())
    world_->getPairCache()->cleanProxyFromPairs(handle, dispatcher_.get());
}

bool WorldImpl::ReadShape(ShapeProxy& sp, ColliderShape& out) {
  out = sp.collider->Shape();
  if (sp.readCached && out == sp.lastRead) {
    out = sp.lastClean;
    return sp.lastReadOk;
  }
  sp.readCached = true;
  sp.lastRead = out;
  sp.lastReadOk = SanitizeShape(out);
  sp.lastClean = out;
  if (sp.lastReadOk) {
    sp.badShapeReported = false;
    return true;
  }
  if (!sp.badShapeReported) {
    sp.badShapeReported = true;
    Log::Error("Physics: collider on '" + sp.collider->Object().name +
               "' has a zero, negative or non-finite size or centre; clamped");
  }
  return false;
}

void WorldImpl::SyncShapes() {
  // This step's overlap test covers the way travelled so far.
  for (ShapeProxy* sp : controllers_) sp->movedSinceStep = 0;
  // Only the colliders whose settings or transforms changed, in the order they registered (the
  // order Bullet is told in), so a step does the same as one reading every collider.
  std::swap(changed_, syncing_);
  std::sort(syncing_.begin(), syncing_.end(),
            [](const ShapeProxy* a, const ShapeProxy* b) { return a->id < b->id; });
  for (ShapeProxy* sp : syncing_) {
    sp->pending = false;
    SyncShape(*sp);
  }
  syncing_.clear();
}

void WorldImpl::SyncShape(ShapeProxy& sp) {
  ColliderShape shape;
  Collider& c = *sp.collider;
  ReadShape(sp, shape);
  const bool trigger = !sp.controller && c.isTrigger;
  if (trigger != sp.trigger) {
    DetachShape(sp);
    sp.trigger = trigger;
    sp.shape = shape;
    sp.builtScale = ShapeScale(c.GetTransform().WorldScale());
    sp.btShape = BuildShape(sp.shape, sp.builtScale);
    sp.revision = NextRevision();
    AttachShape(sp);
    return;
  }
  const int layer = c.Object().Layer();
  if (layer != sp.layer) {
    sp.layer = layer;
    sp.revision = NextRevision();
    RefreshObject(sp.InCompound() ? sp.body->rigid.get() : sp.object.get());
  }
  if (sp.InCompound()) {
    if (!(shape == sp.shape)) {
      sp.shape = shape;
      sp.body->dirty = true;
    }
    return;
  }
  const Transform& t = c.GetTransform();
  const bool moved = t.Version() != sp.seenVersion;
  bool reshape = !(shape == sp.shape);
  Vec3 scale = sp.builtScale;
  if (moved) {
    scale = ShapeScale(t.WorldScale());
    reshape = reshape || ScaleChanged(sp.builtScale, scale);
  }
  if (reshape) {
    RebuildOwnShape(sp, shape, scale);
    if (sp.body && sp.body->solids.empty()) sp.body->dirty = true;
  }
  if (moved && !sp.Moving() && sp.object) {
    if (!sp.restless && sp.movedStep + 1 == steps_) {
      sp.restless = true;
      restless_.push_back(&sp);
      sp.object->forceActivationState(ACTIVE_TAG);
      ActivityChanged(*world_);
    }
    sp.movedStep = steps_;
  }
  if (moved || reshape) SyncOwnPose(sp, reshape);
}

void WorldImpl::SettleStatics() {
  const auto settled = std::remove_if(restless_.begin(), restless_.end(), [this](ShapeProxy* sp) {
    if (sp->movedStep == steps_) return false;
    sp->restless = false;
    sp->object->forceActivationState(ISLAND_SLEEPING);
    return true;
  });
  if (settled == restless_.end()) return;
  restless_.erase(settled, restless_.end());
  ActivityChanged(*world_);
}

void WorldImpl::SyncOwnPose(ShapeProxy& sp, bool force) {
  const Transform& t = sp.collider->GetTransform();
  if (!force && t.Version() == sp.seenVersion) return;
  sp.seenVersion = t.Version();
  const Quat rotation = sp.shape.upright ? kIdentityRotation : t.Rotation();
  const btTransform pose(ToBt(rotation), ToBt(t.TransformPoint(sp.shape.centre)));
  if (!PoseFinite(pose)) {
    if (!sp.badPoseReported) {
      sp.badPoseReported = true;
      Log::Error("Physics: '" + sp.collider->Object().name +
                 "' has a non-finite position, rotation or scale; its collider stays where it was");
    }
    return;
  }
  sp.badPoseReported = false;
  sp.object->setWorldTransform(pose);
  sp.object->setInterpolationWorldTransform(pose);
  if (sp.object->getBroadphaseHandle()) world_->updateSingleAabb(sp.object.get());
}

void WorldImpl::SyncBodies() {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodyProxy& bp = *bodies_[i];
    RigidBody& rb = *bp.rb;
    const Transform& t = rb.GetTransform();
    const float mass = std::isfinite(rb.mass) && rb.mass > 0.0f ? rb.mass : kMinMass;
    if (rb.isKinematic != bp.kinematic || mass != bp.mass) bp.dirty = true;
    const bool moved = t.Version() != bp.seenVersion;
    if (moved && !bp.dirty && ScaleChanged(bp.builtScale, ShapeScale(t.WorldScale())))
      bp.dirty = true;
    if (bp.dirty) {
      RebuildBody(bp);
      continue;
    }
    bp.rigid->setDamping(SafeDamping(rb.drag), SafeDamping(rb.angularDrag));
    const bool gravityOff = (bp.rigid->getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
    if (gravityOff == rb.useGravity) ApplyGravity(*bp.rigid, rb.useGravity, world_->getGravity());
    if (!moved) continue;
    bp.seenVersion = t.Version();
    const btTransform pose = ObjectFrame(t) * bp.principal;
    if (!PoseFinite(pose)) {
      if (!bp.badPoseReported) {
        bp.badPoseReported = true;
        Log::Error("Physics: '" + rb.Object().name +
                   "' has a non-finite position or rotation; its body stays where it was");
      }
      continue;
    }
    bp.badPoseReported = false;
    if (bp.kinematic) {
      // Only the world pose: Bullet derives the kinematic velocity from the previous one.
      bp.rigid->forceActivationState(DISABLE_DEACTIVATION);
      bp.rigid->setWorldTransform(pose);
    } else {
      bp.rigid->setCenterOfMassTransform(pose);
      bp.rigid->activate(true);
    }
    world_->updateSingleAabb(bp.rigid.get());
  }
}

void WorldImpl::RebuildBody(BodyProxy& bp) {
  RigidBody& rb = *bp.rb;
  const Transform& t = rb.GetTransform();
  float mass = rb.mass;
  if (!std::isfinite(mass) || mass <= 0.0f) {
    if (!bp.badMassReported) {
      bp.badMassReported = true;
      Log::Error("Physics: RigidBody on '" + rb.Object().name +
                 "' has a zero, negative or non-finite mass; clamped");
    }
    mass = kMinMass;
  } else {
    bp.badMassReported = false;
  }
  const bool kinematic = rb.isKinematic;
  const Vec3 scale = ShapeScale(t.WorldScale());

  // Children go first: the compound must not outlive the shapes it points at.
  while (bp.compound->getNumChildShapes() > 0)
    bp.compound->removeChildShapeByIndex(bp.compound->getNumChildShapes() - 1);
  const bool hadSolids = !bp.solids.empty();
  bp.solids.clear();
  // Scratch lists kept by the world: a growing plank is rebuilt every step.
  std::vector<ShapeProxy*>& triggers = rebuildTriggers_;
  triggers.clear();
  for (ShapeProxy* sp : bp.members) {
    sp->childIndex = -1;
    (sp->trigger ? triggers : bp.solids).push_back(sp);
  }
  for (ShapeProxy* sp : bp.solids) {
    sp->builtScale = scale;
    sp->btShape = BuildShape(sp->shape, scale);
  }

  // Mass spread by volume over the solids (or the triggers of a body without solids).
  const std::vector<ShapeProxy*>& massShapes = bp.solids.empty() ? triggers : bp.solids;
  btVector3 inertia(0, 0, 0);
  bp.direct = bp.solids.size() == 1;
  if (massShapes.empty()) {
    bp.principal = btTransform::getIdentity();
    btSphereShape(0.5f).calculateLocalInertia(mass, inertia);
  } else if (bp.direct) {
    // One shape's inertia is diagonal in its own axes: its centre is the principal frame.
    bp.principal = ShapeFrame(bp.solids.front()->shape, scale);
    bp.solids.front()->btShape->calculateLocalInertia(mass, inertia);
  } else {
    btCompoundShape layout(false, static_cast<int>(massShapes.size()));
    std::vector<btScalar>& masses = rebuildMasses_;
    masses.clear();
    float total = 0.0f;
    for (ShapeProxy* sp : massShapes) {
      layout.addChildShape(ShapeFrame(sp->shape, scale), sp->btShape.get());
      masses.push_back(ShapeVolume(sp->shape, scale));
      total += masses.back();
    }
    for (btScalar& m : masses) m = total > 0.0f ? mass * m / total : mass / masses.size();
    layout.calculatePrincipalAxisTransform(masses.data(), bp.principal, inertia);
  }
  const btTransform toPrincipal = bp.principal.inverse();
  for (std::size_t i = 0; i < bp.solids.size(); ++i) {
    ShapeProxy* sp = bp.solids[i];
    if (!bp.direct)
      bp.compound->addChildShape(toPrincipal * ShapeFrame(sp->shape, scale), sp->btShape.get());
    sp->childIndex = static_cast<int>(i);
  }
  btCollisionShape* collisionShape =
      bp.direct ? static_cast<btCollisionShape*>(bp.solids.front()->btShape.get())
                : bp.compound.get();
  if (bp.solids.empty()) {
    if (!bp.placeholder) bp.placeholder = std::make_unique<btSphereShape>(kMinExtent);
    bp.compound->addChildShape(btTransform::getIdentity(), bp.placeholder.get());
  }

  const bool created = !bp.rigid;
  if (created) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, collisionShape, inertia);
    bp.rigid = std::make_unique<btRigidBody>(info);
    bp.rigid->setUserPointer(&bp);
    bp.rigid->setUserIndex(static_cast<int>(OwnerKind::Body));
  } else {
    bp.rigid->setCollisionShape(collisionShape);  // the pairs are cleaned below
  }
  const bool flagsChange = created || kinematic != bp.kinematic || hadSolids != !bp.solids.empty();
  if (bp.inWorld && flagsChange) {
    world_->removeRigidBody(bp.rigid.get());
    bp.inWorld = false;
  }
  btRigidBody& body = *bp.rigid;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (bp.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  if (kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setMassProps(mass, inertia);
    if (created || bp.kinematic) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  bp.kinematicSettled = false;  // its velocity was just set
  bp.mass = mass;
  bp.kinematic = kinematic;
  bp.builtScale = scale;
  bp.seenVersion = t.Version();
  bp.dirty = false;
  bp.revision = NextRevision();

  const btTransform pose = ObjectFrame(t) * bp.principal;
  if (PoseFinite(pose)) {
    body.setCenterOfMassTransform(pose);
  } else if (!bp.badPoseReported) {
    bp.badPoseReported = true;
    Log::Error("Physics: '" + rb.Object().name +
               "' has a non-finite position or rotation; its body stays where it was");
  }
  body.updateInertiaTensor();
  body.setDamping(SafeDamping(rb.drag), SafeDamping(rb.angularDrag));
  if (!bp.inWorld) {
    world_->addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    bp.inWorld = true;
  } else {
    world_->updateSingleAabb(&body);
    world_->getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), dispatcher_.get());
  }
  // After adding: the world hands its gravity to every body it adds.
  ApplyGravity(body, rb.useGravity, world_->getGravity());
}

void WorldImpl::ApplyPendingForces() {
  const Vec3 zero(0.0f);
  for (auto& owned : bodies_) {
    BodyProxy& bp = *owned;
    if (bp.pendingForce == zero && bp.pendingAcceleration == zero && bp.pendingImpulse == zero &&
        bp.pendingVelocityChange == zero)
      continue;
    if (bp.Dynamic()) {
      // A force acts over the whole step, across all its solver sub-steps: as a velocity change.
      const Vec3 dv = bp.pendingVelocityChange + bp.pendingImpulse / bp.mass +
                      (bp.pendingForce / bp.mass + bp.pendingAcceleration) * lastStep_;
      bp.rigid->setLinearVelocity(bp.rigid->getLinearVelocity() + ToBt(dv));
      bp.rigid->activate(true);
    }
    bp.pendingForce = bp.pendingAcceleration = bp.pendingImpulse = bp.pendingVelocityChange = zero;
  }
}

void WorldImpl::WriteBack() {
  for (auto& owned : bodies_) {
    BodyProxy& bp = *owned;
    if (!bp.Dynamic() || !bp.rigid->isActive()) continue;
    const btTransform pose = bp.rigid->getWorldTransform() * bp.principal.inverse();
    if (!PoseFinite(pose)) continue;
    Transform& t = bp.rb->GetTransform();
    t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
    bp.seenVersion = t.Version();
  }
}

}  // namespace engine::physics_detail
