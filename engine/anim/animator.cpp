#include "engine/anim/animator.h"

#include <cmath>
#include <string>

#include "engine/anim/animator_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {
// A huge frame on a tiny looping clip would otherwise fire its events thousands of times.
constexpr int kMaxPassesPerUpdate = 8;
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  state_ = -1;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->Parameters()) values_.push_back(p.initial);
  if (controller_->DefaultState() >= 0) Enter(controller_->DefaultState());
}

int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  if (p < 0 || controller_->Parameters()[static_cast<std::size_t>(p)].type != type) {
    Log::Error("Animator on '" + Object().name + "' has no " +
               (type == AnimatorParameterType::Bool ? "bool" : "trigger") + " parameter '" +
               std::string(name) + "'");
    return -1;
  }
  return p;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int p = Parameter(name, AnimatorParameterType::Bool); p >= 0)
    values_[static_cast<std::size_t>(p)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int p = Parameter(name, AnimatorParameterType::Bool);
  return p >= 0 && values_[static_cast<std::size_t>(p)];
}

void Animator::SetTrigger(std::string_view name) {
  if (int p = Parameter(name, AnimatorParameterType::Trigger); p >= 0)
    values_[static_cast<std::size_t>(p)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int p = Parameter(name, AnimatorParameterType::Trigger); p >= 0)
    values_[static_cast<std::size_t>(p)] = false;
}

bool Animator::GetTrigger(std::string_view name) const {
  const int p = Parameter(name, AnimatorParameterType::Trigger);
  return p >= 0 && values_[static_cast<std::size_t>(p)];
}

void Animator::Play(std::string_view state) {
  const int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Log::Error("Animator on '" + Object().name + "' has no state '" + std::string(state) + "'");
    return;
  }
  Enter(s);
}

std::string_view Animator::CurrentStateName() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->States()[static_cast<std::size_t>(state_)].name;
}

float Animator::NormalizedTime() const {
  if (!controller_ || state_ < 0) return 0;
  const float d = controller_->States()[static_cast<std::size_t>(state_)].clip.duration;
  return d > 0 ? stateTime_ / d : 1.0f;
}

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0;
  fresh_ = true;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    if (c.parameter < 0) return false;
    if (values_[static_cast<std::size_t>(c.parameter)] != c.value) return false;
  }
  return !t.exitTime || NormalizedTime() >= *t.exitTime;
}

bool Animator::TakeTransition() {
  const auto& all = controller_->Transitions();
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : all) {
      const bool fromHere = pass == 0 ? (t.from < 0 && t.to != state_) : t.from == state_;
      if (!fromHere || t.to < 0 || !Holds(t)) continue;
      const auto& params = controller_->Parameters();
      for (const AnimatorCondition& c : t.conditions)
        if (params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
          values_[static_cast<std::size_t>(c.parameter)] = false;
      Enter(t.to);
      return true;
    }
  }
  return false;
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool passStart) {
  const std::weak_ptr<char> alive = Token();
  const int state = state_;
  for (const AnimationEvent& e : clip.events) {
    const bool inside = (passStart ? e.time >= from : e.time > from) && e.time <= to;
    if (!inside) continue;
    if (Object().SendMessage(e.method, e.arg) == 0)
      Log::Error("Animation event '" + e.method + "' on '" + Object().name + "' has no receiver");
    // A handler may have destroyed, disabled or redirected this animator.
    if (alive.expired() || !IsActiveAndEnabled() || state_ != state) return false;
  }
  return true;
}

void Animator::Tick(float dt) {
  if (!controller_ || state_ < 0) return;
  TakeTransition();
  const AnimatorState& st = controller_->States()[static_cast<std::size_t>(state_)];
  const AnimationClip& clip = st.clip;
  const float previous = stateTime_;
  stateTime_ += dt * speed * st.speed;
  const bool fresh = fresh_;
  fresh_ = false;
  const float d = clip.duration;

  float local = d > 0 ? std::min(stateTime_, d) : 0.0f;
  if (clip.loop && d > 0) local = std::fmod(stateTime_, d);
  const std::weak_ptr<char> alive = Token();
  if (clip.sample) {
    clip.sample(Object(), local);
    if (alive.expired()) return;
  }

  if (!clip.loop || d <= 0) {
    const float from = d > 0 ? std::min(previous, d) : 0.0f;
    if (fresh || from < local) FireEvents(clip, from, local, fresh);
    return;
  }
  const long firstPass = static_cast<long>(std::floor(previous / d));
  const long lastPass = static_cast<long>(std::floor(stateTime_ / d));
  const long begin = std::max(firstPass, lastPass - kMaxPassesPerUpdate);
  for (long pass = begin; pass <= lastPass; ++pass) {
    const float from = pass == firstPass ? previous - static_cast<float>(pass) * d : 0.0f;
    const float to = pass == lastPass ? local : d;
    const bool passStart = pass != firstPass || fresh;
    if (!FireEvents(clip, from, to, passStart)) return;
  }
}

void Animator::OnEnable() {
  system_ = GetRuntime().GetSubsystem<AnimatorSystem>();
  if (!system_) {
    Log::Error("Animator on '" + Object().name + "' needs an AnimatorSystem in the runtime");
    return;
  }
  system_->Register(*this);
}

void Animator::OnDisable() {
  if (system_) system_->Unregister(*this);
}

}  // namespace engine
