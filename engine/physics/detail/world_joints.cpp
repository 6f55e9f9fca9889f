// Hinge joints: a Bullet hinge exists while one of the joint's bodies is dynamic.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

constexpr float kLimitSoftness = 1.0f;
constexpr float kLimitBias = 0.6f;
constexpr float kMaxLimitDegrees = 180.0f;

// The hinge frame in the object's unscaled frame: z along the axis, through the scaled anchor.
btTransform HingeFrame(Vec3 anchor, Vec3 axis, Vec3 scale) {
  const Vec3 z = glm::normalize(axis);
  const Vec3 helper = std::abs(z.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 x = glm::normalize(glm::cross(helper, z));
  const Vec3 y = glm::cross(z, x);
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, ToBt(anchor * scale));
}

btTransform BodyObjectFrame(const BodyProxy& bp) {
  return bp.rigid->getCenterOfMassTransform() * bp.principal.inverse();
}

bool SettingsValid(const HingeJoint& j) {
  return IsFinite(j.anchor) && IsFinite(j.axis) && glm::length(j.axis) > 0.0f;
}

}  // namespace

void WorldImpl::DropConstraint(JointProxy& jp) {
  if (!jp.constraint) return;
  world_->removeConstraint(&*jp.constraint);
  jp.constraint.reset();
}

void WorldImpl::SyncJoints() {
  for (auto& owned : joints_) {
    JointProxy& jp = *owned;
    HingeJoint& j = *jp.joint;
    RigidBody* rbA = j.GetComponent<RigidBody>();
    BodyProxy* a = rbA ? rbA->proxy_ : nullptr;
    if (!a) {
      if (!jp.noBodyReported) {
        jp.noBodyReported = true;
        Log::Error("Physics: HingeJoint on '" + j.Object().name +
                   "' has no enabled RigidBody on its object; the joint does nothing");
      }
      DropConstraint(jp);
      jp.hasReference = false;
      continue;
    }
    jp.noBodyReported = false;
    RigidBody* rbB = j.connectedBody.Get();
    BodyProxy* b = rbB ? rbB->proxy_ : nullptr;
    if (b == a) b = nullptr;
    if (!SettingsValid(j)) {
      if (!jp.badSettingsReported) {
        jp.badSettingsReported = true;
        Log::Error("Physics: HingeJoint on '" + j.Object().name +
                   "' needs a finite anchor and a non-zero axis; the joint does nothing");
      }
      DropConstraint(jp);
      continue;
    }
    jp.badSettingsReported = false;
    if (!a->Dynamic() && !(b && b->Dynamic())) {
      // Not in effect: the next time it is, its pose then is angle 0.
      DropConstraint(jp);
      jp.hasReference = false;
      continue;
    }
    const bool rebuild = !jp.constraint || jp.a != a || jp.b != b || jp.revisionA != a->revision ||
                         (b && jp.revisionB != b->revision) || jp.builtAnchor != j.anchor ||
                         jp.builtAxis != j.axis;
    if (jp.a != a || jp.b != b) jp.hasReference = false;
    jp.a = a;
    jp.b = b;
    if (rebuild) BuildConstraint(jp);
    ApplyLimits(jp);
  }
}

void WorldImpl::BuildConstraint(JointProxy& jp) {
  DropConstraint(jp);
  HingeJoint& j = *jp.joint;
  BodyProxy& a = *jp.a;
  const btTransform frameInObject = HingeFrame(j.anchor, j.axis, a.builtScale);
  const btTransform frameA = a.principal.inverse() * frameInObject;
  const btTransform worldFrame = a.rigid->getCenterOfMassTransform() * frameA;
  if (!jp.hasReference) {
    jp.reference = jp.b ? BodyObjectFrame(*jp.b).inverse() * worldFrame : worldFrame;
    jp.hasReference = true;
  }
  if (jp.b) {
    const btTransform frameB = jp.b->principal.inverse() * jp.reference;
    jp.constraint.emplace(*a.rigid, *jp.b->rigid, frameA, frameB, false);
  } else {
    jp.constraint.emplace(*a.rigid, frameA, false);
    jp.constraint->setFrames(frameA, jp.reference);
  }
  world_->addConstraint(&*jp.constraint, true);
  jp.revisionA = a.revision;
  jp.revisionB = jp.b ? jp.b->revision : 0;
  jp.builtAnchor = j.anchor;
  jp.builtAxis = j.axis;
}

void WorldImpl::ApplyLimits(JointProxy& jp) {
  HingeJoint& j = *jp.joint;
  if (!j.useLimits) {
    jp.constraint->setLimit(1.0f, -1.0f);  // low above high: no limit
    return;
  }
  JointLimits l = j.limits;
  const bool finite = std::isfinite(l.min) && std::isfinite(l.max) && std::isfinite(l.bounciness);
  if (!finite || l.min > l.max || l.min < -kMaxLimitDegrees || l.max > kMaxLimitDegrees) {
    if (!jp.badLimitsReported) {
      jp.badLimitsReported = true;
      Log::Error("Physics: HingeJoint on '" + j.Object().name +
                 "' has limits outside -180..180 or min above max; clamped");
    }
    if (!finite) l = JointLimits{};
    if (l.min > l.max) std::swap(l.min, l.max);
    l.min = std::clamp(l.min, -kMaxLimitDegrees, kMaxLimitDegrees);
    l.max = std::clamp(l.max, -kMaxLimitDegrees, kMaxLimitDegrees);
  } else {
    jp.badLimitsReported = false;
  }
  jp.constraint->setLimit(glm::radians(l.min), glm::radians(l.max), kLimitSoftness, kLimitBias,
                          std::clamp(l.bounciness, 0.0f, 1.0f));
}

float WorldImpl::JointAngle(const JointProxy& jp) const {
  if (!jp.hasReference || !jp.a) return 0.0f;
  const HingeJoint& j = *jp.joint;
  // From the transforms, so it reads the pose the game sees.
  const Transform& t = j.GetTransform();
  const btTransform frame =
      btTransform(ToBt(t.Rotation())) * HingeFrame(jp.builtAnchor, jp.builtAxis, Vec3(1.0f));
  btTransform reference = jp.reference;
  if (jp.b) reference = btTransform(ToBt(jp.b->rb->GetTransform().Rotation())) * jp.reference;
  const btMatrix3x3 relative = reference.getBasis().transpose() * frame.getBasis();
  const btVector3 x = relative.getColumn(0);
  return glm::degrees(std::atan2(static_cast<float>(x.y()), static_cast<float>(x.x())));
}

}  // namespace engine::physics_detail
