#pragma once
// Runs the tweens at step 6 of the frame, with game time. Add one per runtime:
//   rt.AddSubsystem(std::make_unique<engine::TweenSystem>());
//
// A tween reads its start value on its first update after the delay, so a caller may place the
// object first and request the tween in the same frame. A tween requested during a frame gets its
// first update on the next frame: its duration counts from the request. A tween whose target is
// destroyed stops without its completion. A duration that is not a positive finite number ends
// at the first update, on the end value, with its completion.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"

namespace engine {

enum class TweenProperty { LocalPosition, LocalScale, Value, PunchRotation };

struct TweenRequest {
  TweenProperty property = TweenProperty::LocalPosition;
  Vec3 from{0};  ///< free value: from.x; others read their start on the first update
  Vec3 to{0};    ///< punch rotation: the amount in degrees
  Axes axes = kAllAxes;
  std::string method;
  float duration = 0;
};

class TweenSystem : public Subsystem {
 public:
  /// The system of the current runtime; nullptr (and an error line) when none was added.
  static TweenSystem* Find();

  TweenHandle Start(SceneObject& target, TweenRequest request);
  void UpdateTweens(float dt) override;

  void SetEase(std::uint64_t id, Ease ease);
  void SetDelay(std::uint64_t id, float seconds);
  void SetOnComplete(std::uint64_t id, std::function<void()> callback);
  void Kill(std::uint64_t id);
  void KillAll(const SceneObject& target);
  bool IsActive(std::uint64_t id) const;
  bool IsTweening(const SceneObject& target) const;
  std::size_t ActiveCount() const;

 private:
  struct Running {
    std::uint64_t id;
    Ref<SceneObject> target;
    TweenRequest request;
    Ease ease = Ease::Linear;
    float delay = 0;
    double elapsed = 0;
    std::int64_t requestFrame = 0;
    bool started = false;
    bool dead = false;
    bool warnedNoReceiver = false;
    Vec3 start{0};
    Quat baseRotation{1, 0, 0, 0};
    bool hasBaseRotation = false;
    std::function<void()> onComplete;
  };

  Running* Get(std::uint64_t id);
  const Running* Get(std::uint64_t id) const;
  void Begin(Running& t);
  // Applies the value at eased progress p; returns false when the target is gone.
  bool Apply(Running& t, float progress);

  std::deque<Running> tweens_;  // stable references: callbacks may start tweens mid-update
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
