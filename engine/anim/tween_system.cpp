#include "engine/anim/tween_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Float frame times add up to a hair under the duration; this much short counts as the end.
constexpr double kEndTolerance = 1e-5;

bool SameProperty(const TweenRequest& a, const TweenRequest& b) {
  if (a.property != b.property) return false;
  return a.property != TweenProperty::Value || a.method == b.method;
}

}  // namespace

TweenSystem* TweenSystem::Find() {
  TweenSystem* system =
      Runtime::HasCurrent() ? Runtime::Current().GetSubsystem<TweenSystem>() : nullptr;
  if (!system) Log::Error("Tween requested but no TweenSystem was added to the runtime");
  return system;
}

TweenHandle TweenSystem::Start(SceneObject& target, TweenRequest request) {
  Running t;
  t.id = nextId_++;
  t.target = Ref<SceneObject>(&target);
  t.request = std::move(request);
  t.requestFrame = target.GetRuntime().GetTime().frameCount;
  for (Running& old : tweens_) {
    if (old.dead || old.target.Get() != &target || !SameProperty(old.request, t.request)) continue;
    old.dead = true;
    // A punch cut short must not leave its shake baked into the new punch's rest pose.
    if (old.hasBaseRotation) {
      t.baseRotation = old.baseRotation;
      t.hasBaseRotation = true;
    }
  }
  tweens_.push_back(std::move(t));
  return TweenHandle(tweens_.back().id);
}

TweenSystem::Running* TweenSystem::Get(std::uint64_t id) {
  for (Running& t : tweens_)
    if (t.id == id && !t.dead) return &t;
  return nullptr;
}

const TweenSystem::Running* TweenSystem::Get(std::uint64_t id) const {
  for (const Running& t : tweens_)
    if (t.id == id && !t.dead) return &t;
  return nullptr;
}

void TweenSystem::SetEase(std::uint64_t id, Ease ease) {
  if (Running* t = Get(id)) t->ease = ease;
}

void TweenSystem::SetDelay(std::uint64_t id, float seconds) {
  if (Running* t = Get(id); t && !t->started) t->delay = std::max(0.0f, seconds);
}

void TweenSystem::SetOnComplete(std::uint64_t id, std::function<void()> callback) {
  if (Running* t = Get(id)) t->onComplete = std::move(callback);
}

void TweenSystem::Kill(std::uint64_t id) {
  if (Running* t = Get(id)) t->dead = true;
}

void TweenSystem::KillAll(const SceneObject& target) {
  for (Running& t : tweens_)
    if (t.target.Get() == &target) t.dead = true;
}

bool TweenSystem::IsActive(std::uint64_t id) const {
  return Get(id) != nullptr;
}

bool TweenSystem::IsTweening(const SceneObject& target) const {
  for (const Running& t : tweens_)
    if (!t.dead && t.target.Get() == &target) return true;
  return false;
}

std::size_t TweenSystem::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Running& t) { return !t.dead; }));
}

void TweenSystem::Begin(Running& t) {
  t.started = true;
  Transform& tr = t.target->GetTransform();
  switch (t.request.property) {
    case TweenProperty::LocalPosition:
      t.start = tr.LocalPosition();
      break;
    case TweenProperty::LocalScale:
      t.start = tr.LocalScale();
      break;
    case TweenProperty::Value:
      t.start = t.request.from;
      break;
    case TweenProperty::PunchRotation:
      if (!t.hasBaseRotation) t.baseRotation = tr.LocalRotation();
      t.hasBaseRotation = true;
      break;
  }
}

bool TweenSystem::Apply(Running& t, float progress) {
  SceneObject* obj = t.target.Get();
  if (!obj) return false;
  Transform& tr = obj->GetTransform();
  const TweenRequest& r = t.request;
  const float e = EaseValue(t.ease, progress);
  switch (r.property) {
    case TweenProperty::LocalPosition:
      tr.SetLocalPosition(t.start + (r.to - t.start) * e);
      break;
    case TweenProperty::LocalScale: {
      Vec3 s = tr.LocalScale();
      for (int axis = 0; axis < 3; ++axis)
        if (r.axes & (1u << axis)) s[axis] = t.start[axis] + (r.to[axis] - t.start[axis]) * e;
      tr.SetLocalScale(s);
      break;
    }
    case TweenProperty::Value: {
      const float v = r.from.x + (r.to.x - r.from.x) * e;
      if (obj->SendMessage(r.method, v) == 0 && !t.warnedNoReceiver) {
        t.warnedNoReceiver = true;
        Log::Error("Value tween on '" + obj->name + "': no component answers to '" + r.method +
                   "'");
      }
      break;
    }
    case TweenProperty::PunchRotation:
      // The punch keeps its own curve, whatever ease was asked for.
      tr.SetLocalRotation(t.baseRotation * EulerDegrees(r.to * EaseValue(Ease::Punch, progress)));
      break;
  }
  return true;
}

void TweenSystem::UpdateTweens(float dt) {
  const std::int64_t frame = Time::FrameCount();
  // Tweens started by a completion below wait for the next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (tweens_[i].dead) continue;
    if (!tweens_[i].target) {
      tweens_[i].dead = true;
      continue;
    }
    if (tweens_[i].requestFrame == frame) continue;
    Running& t = tweens_[i];
    t.elapsed += dt;
    if (t.elapsed < t.delay - kEndTolerance) continue;
    if (!t.started) Begin(t);
    const double run = std::max(0.0, t.elapsed - t.delay);
    const double duration = t.request.duration;
    // A NaN or infinite duration would never end (NaN fails every comparison): like zero, it
    // ends at the first update, on the end value.
    const bool finished =
        !(duration > 0) || !std::isfinite(duration) || run >= duration - kEndTolerance;
    const float progress = finished ? 1.0f : static_cast<float>(run / duration);
    const bool alive = Apply(t, progress);
    // The value callback may have killed or replaced this tween.
    if (!alive || t.dead) {
      t.dead = true;
      continue;
    }
    if (!finished) continue;
    t.dead = true;
    std::function<void()> done = std::move(t.onComplete);
    if (done) done();
  }
  std::erase_if(tweens_, [](const Running& t) { return t.dead; });
}

TweenHandle& TweenHandle::Ease(engine::Ease ease) {
  if (id_ == 0) return *this;
  if (TweenSystem* s = TweenSystem::Find()) s->SetEase(id_, ease);
  return *this;
}

TweenHandle& TweenHandle::Delay(float seconds) {
  if (id_ == 0) return *this;
  if (TweenSystem* s = TweenSystem::Find()) s->SetDelay(id_, seconds);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (id_ == 0) return *this;
  if (TweenSystem* s = TweenSystem::Find()) s->SetOnComplete(id_, std::move(callback));
  return *this;
}

void TweenHandle::Kill() {
  if (id_ == 0) return;
  if (TweenSystem* s = TweenSystem::Find()) s->Kill(id_);
}

bool TweenHandle::IsActive() const {
  TweenSystem* s = Runtime::HasCurrent() ? Runtime::Current().GetSubsystem<TweenSystem>() : nullptr;
  return s && s->IsActive(id_);
}

namespace {
TweenHandle StartOn(SceneObject& obj, TweenRequest request) {
  TweenSystem* s = TweenSystem::Find();
  return s ? s->Start(obj, std::move(request)) : TweenHandle();
}
}  // namespace

TweenHandle Tween::MoveLocal(SceneObject& obj, Vec3 to, float seconds) {
  TweenRequest r;
  r.property = TweenProperty::LocalPosition;
  r.to = to;
  r.duration = seconds;
  return StartOn(obj, std::move(r));
}

TweenHandle Tween::ScaleLocal(SceneObject& obj, Vec3 to, float seconds, Axes axes) {
  TweenRequest r;
  r.property = TweenProperty::LocalScale;
  r.to = to;
  r.axes = axes & kAllAxes;
  r.duration = seconds;
  return StartOn(obj, std::move(r));
}

TweenHandle Tween::Value(SceneObject& obj, float from, float to, float seconds,
                         std::string method) {
  TweenRequest r;
  r.property = TweenProperty::Value;
  r.from = Vec3(from, 0, 0);
  r.to = Vec3(to, 0, 0);
  r.method = std::move(method);
  r.duration = seconds;
  return StartOn(obj, std::move(r));
}

TweenHandle Tween::PunchRotation(SceneObject& obj, Vec3 degrees, float seconds) {
  TweenRequest r;
  r.property = TweenProperty::PunchRotation;
  r.to = degrees;
  r.duration = seconds;
  return StartOn(obj, std::move(r));
}

void Tween::StopAll(const SceneObject& obj) {
  if (TweenSystem* s = TweenSystem::Find()) s->KillAll(obj);
}

bool Tween::IsTweening(const SceneObject& obj) {
  TweenSystem* s = Runtime::HasCurrent() ? Runtime::Current().GetSubsystem<TweenSystem>() : nullptr;
  return s && s->IsTweening(obj);
}

}  // namespace engine
