#pragma once
// Typed tween requests. Each call starts one tween on the current runtime's TweenSystem and
// returns a handle to finish setting it up in the same statement:
//
//   Tween::MoveLocal(obj, {0, 2, 0}, 0.5f).Ease(Ease::OutBack).Delay(0.1f).OnComplete(fn);
//
// A new tween on the same object and property replaces the one running there: the old one stops
// where it is and its completion is not called. "Property" means local position, local scale
// (whatever the axes), punch rotation, or a free value with a given method name.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/ease.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;

using Axes = unsigned;
inline constexpr Axes kAxisX = 1;
inline constexpr Axes kAxisY = 2;
inline constexpr Axes kAxisZ = 4;
inline constexpr Axes kAxesXY = kAxisX | kAxisY;
inline constexpr Axes kAllAxes = kAxisX | kAxisY | kAxisZ;

// Names a tween by id; it looks the tween up on each call, so it is safe to keep after the tween
// has ended (every call then does nothing).
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::uint64_t id) : id_(id) {}

  TweenHandle& Ease(engine::Ease ease);
  TweenHandle& Delay(float seconds);
  // Called once, on the main thread, right after the update that reached the end.
  TweenHandle& OnComplete(std::function<void()> callback);
  // Stops the tween where it is, without its completion.
  void Kill();
  bool IsActive() const;
  std::uint64_t Id() const { return id_; }

 private:
  std::uint64_t id_ = 0;
};

class Tween {
 public:
  // Local position (relative to the parent) from where it is when the tween starts to `to`.
  static TweenHandle MoveLocal(SceneObject& obj, Vec3 to, float seconds);
  // Local scale of the chosen axes to `to`; the other axes keep whatever value they have.
  static TweenHandle ScaleLocal(SceneObject& obj, Vec3 to, float seconds, Axes axes = kAllAxes);
  // Calls `method` by name (SendMessage with a float) on obj's components at every update.
  static TweenHandle Value(SceneObject& obj, float from, float to, float seconds,
                           std::string method);
  // Shakes the local rotation by up to `degrees` per axis and settles back where it was.
  static TweenHandle PunchRotation(SceneObject& obj, Vec3 degrees, float seconds);

  // Stops every tween on obj without their completions.
  static void StopAll(const SceneObject& obj);
  static bool IsTweening(const SceneObject& obj);
};

}  // namespace engine
