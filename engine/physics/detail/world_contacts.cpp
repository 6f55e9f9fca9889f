// Trigger overlaps: gathered from Bullet's contact manifolds after each step, compared with the
// previous step's, and delivered as enter/exit callbacks.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

// A contact point counts as an overlap once the shapes touch or cross.
constexpr btScalar kTouchDistance = 0.0f;

PairRecord MakePair(ShapeProxy* a, ShapeProxy* b) {
  if (b->id < a->id) std::swap(a, b);
  return {(static_cast<std::uint64_t>(a->id) << 32) | b->id, a, b, false};
}

// The collider every contact point on the object belongs to, where that does not depend on the
// point (see PartOf): an object of the collider's own, or a body colliding through its one
// collider's shape; nullptr for a body's compound.
ShapeProxy* WholeOf(const btCollisionObject* object) {
  if (ShapeProxy* sp = WorldImpl::ShapeOf(object, -1)) return sp;
  const BodyProxy* bp = WorldImpl::BodyOf(object);
  return bp && bp->direct ? bp->solids.front() : nullptr;
}

bool ByKey(const PairRecord& x, const PairRecord& y) {
  return x.key < y.key;
}

}  // namespace

void WorldImpl::GatherPairs() {
  current_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // A trigger always has an object of its own (a body's compound holds only solids).
    if (!IsTrigger(m->getBody0()) && !IsTrigger(m->getBody1())) continue;
    // Two sides that are one collider at every point make one pair: one touching point will do.
    ShapeProxy* whole0 = WholeOf(m->getBody0());
    ShapeProxy* whole1 = WholeOf(m->getBody1());
    if (whole0 && whole1) {
      if (whole0 == whole1) continue;
      for (int k = 0; k < m->getNumContacts(); ++k)
        if (m->getContactPoint(k).getDistance() <= kTouchDistance) {
          current_.push_back(MakePair(whole0, whole1));
          break;
        }
      continue;
    }
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > kTouchDistance) continue;
      ShapeProxy* a = PartOf(m->getBody0(), p.m_index0);
      ShapeProxy* b = PartOf(m->getBody1(), p.m_index1);
      if (!a || !b || a == b || !(a->trigger || b->trigger)) continue;
      current_.push_back(MakePair(a, b));
    }
  }
  for (const auto& [mover, trigger] : swept_) current_.push_back(MakePair(mover, trigger));
  swept_.clear();
  std::sort(current_.begin(), current_.end(), ByKey);
  current_.erase(
      std::unique(current_.begin(), current_.end(),
                  [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
      current_.end());
}

void WorldImpl::DiffPairs() {
  merged_.clear();
  events_.clear();
  auto event = [](const PairRecord& p, bool enter) {
    return ContactEvent{p.key, p.a->collider, p.b->collider, p.a->alive, p.b->alive, enter, false};
  };
  std::size_t i = 0, j = 0;
  while (i < active_.size() || j < current_.size()) {
    if (j == current_.size() || (i < active_.size() && active_[i].key < current_[j].key)) {
      if (active_[i].entered) events_.push_back(event(active_[i], false));
      ++i;
    } else if (i == active_.size() || current_[j].key < active_[i].key) {
      merged_.push_back(current_[j]);
      events_.push_back(event(current_[j], true));
      ++j;
    } else {
      merged_.push_back(current_[j]);
      merged_.back().entered = active_[i].entered;
      ++i;
      ++j;
    }
  }
  active_.swap(merged_);
}

void WorldImpl::Deliver() {
  // Callbacks may destroy or deactivate colliders: RemoveCollider marks their events done and
  // takes their pairs out of active_, so each event is checked again right before it runs.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].done) continue;
    events_[i].done = true;
    const ContactEvent e = events_[i];
    if (e.enter) {
      PairRecord probe{e.key, nullptr, nullptr, false};
      auto it = std::lower_bound(active_.begin(), active_.end(), probe, ByKey);
      if (it == active_.end() || it->key != e.key || it->entered) continue;
      it->entered = true;
    }
    DeliverTo(*e.a, e.aAlive, *e.b, e.bAlive, e.enter);
    DeliverTo(*e.b, e.bAlive, *e.a, e.aAlive, e.enter);
  }
  events_.clear();
}

void WorldImpl::DeliverTo(Collider& receiver, const std::weak_ptr<char>& receiverAlive,
                          Collider& other, const std::weak_ptr<char>& otherAlive, bool enter) {
  if (receiverAlive.expired() || otherAlive.expired()) return;
  SceneObject& object = receiver.Object();
  const std::weak_ptr<char> objectAlive = object.Token();
  for (std::size_t i = 0; i < object.Components().size(); ++i) {
    if (objectAlive.expired() || receiverAlive.expired() || otherAlive.expired()) return;
    Component& c = *object.Components()[i];
    if (!c.IsAlive() || !c.IsActiveAndEnabled()) continue;
    if (enter)
      c.OnTriggerEnter(other);
    else
      c.OnTriggerExit(other);
  }
}

}  // namespace engine::physics_detail
