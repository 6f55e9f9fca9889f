#include "engine/anim/animator_controller.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, bool initial) {
  if (FindParameter(name) >= 0) {
    Log::Error("Animator parameter '" + name + "' is declared twice; the first one is kept");
    return FindParameter(name);
  }
  parameters_.push_back({std::move(name), type, initial});
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddBool(std::string name, bool initial) {
  return AddParameter(std::move(name), AnimatorParameterType::Bool, initial);
}

int AnimatorController::AddTrigger(std::string name) {
  return AddParameter(std::move(name), AnimatorParameterType::Trigger, false);
}

int AnimatorController::AddState(std::string name, AnimationClip clip, float speed) {
  if (FindState(name) >= 0) {
    Log::Error("Animator state '" + name + "' is declared twice; the first one is kept");
    return FindState(name);
  }
  states_.push_back({std::move(name), std::move(clip), speed});
  if (defaultState_ < 0) defaultState_ = 0;
  return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view name) {
  const int s = FindState(name);
  if (s < 0) {
    Log::Error("Animator default state '" + std::string(name) + "' does not exist");
    return;
  }
  defaultState_ = s;
}

AnimatorController::TransitionBuilder AnimatorController::AddTransition(std::string_view from,
                                                                        std::string_view to) {
  AnimatorTransition t;
  t.from = FindState(from);
  t.to = FindState(to);
  if (t.from < 0 || t.to < 0) {
    Log::Error("Animator transition '" + std::string(from) + "' -> '" + std::string(to) +
               "' names a missing state; it never fires");
    t.conditions.push_back({-1, true});
  }
  transitions_.push_back(std::move(t));
  return TransitionBuilder(*this, transitions_.size() - 1);
}

AnimatorController::TransitionBuilder AnimatorController::AddAnyStateTransition(
    std::string_view to) {
  AnimatorTransition t;
  t.to = FindState(to);
  if (t.to < 0) {
    Log::Error("Animator transition to '" + std::string(to) + "' names a missing state");
    t.conditions.push_back({-1, true});
  }
  transitions_.push_back(std::move(t));
  return TransitionBuilder(*this, transitions_.size() - 1);
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimatorController::TransitionBuilder::AddCondition(std::string_view parameter,
                                                         AnimatorParameterType type, bool value) {
  int p = controller_.FindParameter(parameter);
  if (p < 0 || controller_.parameters_[static_cast<std::size_t>(p)].type != type) {
    Log::Error("Animator condition on '" + std::string(parameter) +
               "': no such parameter of that kind; the transition never fires");
    p = -1;
  }
  Get().conditions.push_back({p, value});
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::IfBool(
    std::string_view parameter, bool value) {
  AddCondition(parameter, AnimatorParameterType::Bool, value);
  return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::IfTrigger(
    std::string_view parameter) {
  AddCondition(parameter, AnimatorParameterType::Trigger, true);
  return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::AfterExitTime(
    float normalizedTime) {
  Get().exitTime = normalizedTime < 0 ? 0 : normalizedTime;
  return *this;
}

}  // namespace engine
