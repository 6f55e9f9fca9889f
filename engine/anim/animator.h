#pragma once
// Runs an AnimatorController on its object: parameters, the current state, clip sampling and
// animation events. Updated at step 6 of the frame by the AnimatorSystem.
//
// Each update first takes the first transition whose conditions hold (any-state transitions
// first), consuming the triggers it tested, then advances the current state's clip, fires the
// events it passed and samples the clip. An event fires once per pass of its clip: a looping clip
// fires it again on every loop, a clip that does not loop fires it once and then holds its end.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class AnimatorSystem;

class Animator final : public Component {
 public:
  float speed = 1;

  /// Resets the parameters to their initial values and enters the default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;

  /// Enters the state at once, at its start.
  void Play(std::string_view state);
  std::string_view CurrentStateName() const;
  bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
  float StateTime() const { return stateTime_; }  // seconds since the state was entered
  float NormalizedTime() const;                   ///< passes of the clip, 1 = one pass

  void Tick(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int Parameter(std::string_view name, AnimatorParameterType type) const;
  bool Holds(const AnimatorTransition& t) const;
  void Enter(int state);
  bool TakeTransition();
  // Fires the events in (from, to] of one pass, [from, to] when the pass starts there.
  bool FireEvents(const AnimationClip& clip, float from, float to, bool passStart);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<bool> values_;
  int state_ = -1;
  float stateTime_ = 0;
  bool fresh_ = true;  // no update yet in this state
  AnimatorSystem* system_ = nullptr;
};

}  // namespace engine
