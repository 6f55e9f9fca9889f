#pragma once
// The state machine an Animator runs, built in code:
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddTrigger("Jump");
//   c->AddState("Idle", idleClip);          // the first state added is the default
//   c->AddState("Jump", jumpClip);
//   c->AddTransition("Idle", "Jump").IfTrigger("Jump");
//   c->AddTransition("Jump", "Idle").AfterExitTime(1.0f);
//
// Transitions switch at once (no crossfade). Conditions name parameters that must already exist;
// a condition on an unknown parameter is logged and never holds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type;
  bool initial = false;
};

struct AnimatorCondition {
  int parameter = -1;  // -1: never holds
  bool value = true;   // for bools; a trigger condition holds while the trigger is set
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  // Normalised time (1 = one pass of the clip) the source state must have reached.
  std::optional<float> exitTime;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
};

class AnimatorController {
 public:
  class TransitionBuilder {
   public:
    TransitionBuilder& IfBool(std::string_view parameter, bool value);
    TransitionBuilder& IfTrigger(std::string_view parameter);
    TransitionBuilder& AfterExitTime(float normalizedTime);

   private:
    friend class AnimatorController;
    TransitionBuilder(AnimatorController& c, std::size_t index) : controller_(c), index_(index) {}
    AnimatorTransition& Get() { return controller_.transitions_[index_]; }
    void AddCondition(std::string_view parameter, AnimatorParameterType type, bool value);
    AnimatorController& controller_;
    std::size_t index_;
  };

  int AddBool(std::string name, bool initial = false);
  int AddTrigger(std::string name);
  int AddState(std::string name, AnimationClip clip, float speed = 1);
  void SetDefaultState(std::string_view name);
  TransitionBuilder AddTransition(std::string_view from, std::string_view to);
  // Checked before the current state's own transitions; never re-enters the current state.
  TransitionBuilder AddAnyStateTransition(std::string_view to);

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }

 private:
  int AddParameter(std::string name, AnimatorParameterType type, bool initial);

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = -1;
};

}  // namespace engine
