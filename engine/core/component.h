#pragma once
// Base of every behaviour on a scene object, with the lifecycle hooks the frame loop calls.
#include <array>
#include <cstring>
#include <type_traits>

#include "engine/core/lifetime.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Runtime;

/// Identity of a scheduled member function, so a call can be cancelled by naming the method.
struct MethodKey {
  std::array<unsigned char, 16> bytes{};
  bool operator==(const MethodKey&) const = default;
  template <class M>
  static MethodKey Of(M method) {
    static_assert(sizeof(M) <= 16);
    MethodKey k;
    std::memcpy(k.bytes.data(), &method, sizeof(M));
    return k;
  }
  template <class M>
  M As() const {
    M m;
    std::memcpy(&m, bytes.data(), sizeof(M));
    return m;
  }
};

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  Runtime& GetRuntime() const;
  template <class T>
  T* GetComponent() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool Started() const { return started_; }

  /// Lifecycle hooks, all optional. OnCreate runs once, when the object is first active after the
  /// build that made it has returned; OnStart before the component's first update.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnPointerClick() {}

  /// Named methods this class answers to (animation events, tween value callbacks).
  virtual const MessageTable* Messages() const { return nullptr; }

  /// Scheduled calls run on the first frame at or after their time and die with the component.
  /// Every scheduled call runs: scheduling the same method twice runs it twice.
  template <class C>
  void Invoke(void (C::*method)(), float seconds) {
    Schedule(&Thunk<C>, MethodKey::Of(method), seconds, -1.0f);
  }
  template <class C>
  void InvokeRepeating(void (C::*method)(), float first, float interval) {
    Schedule(&Thunk<C>, MethodKey::Of(method), first, interval);
  }
  template <class C>
  void CancelInvoke(void (C::*method)()) {
    CancelScheduled(MethodKey::Of(method), true);
  }
  template <class C>
  bool IsInvoking(void (C::*method)()) const {
    return IsScheduled(MethodKey::Of(method), true);
  }
  void CancelInvoke() { CancelScheduled({}, false); }
  bool IsInvoking() const { return IsScheduled({}, false); }

  /// Starts a routine on this component; its first step runs before this returns.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  using CallThunk = void (*)(Component&, const MethodKey&);

  /// The per-frame hooks a type overrides; the runtime calls a hook only on the components whose
  /// type overrides it. `&T::OnUpdate` names Component's own member when nothing overrides it.
  enum Hook : unsigned char { kHookUpdate = 1, kHookPhysicsStep = 2, kHookLateUpdate = 4 };
  template <class T>
  static constexpr unsigned char HooksOf() {
    using Base = void (Component::*)();
    return (std::is_same_v<decltype(&T::OnUpdate), Base> ? 0 : kHookUpdate) |
           (std::is_same_v<decltype(&T::OnPhysicsStep), Base> ? 0 : kHookPhysicsStep) |
           (std::is_same_v<decltype(&T::OnLateUpdate), Base> ? 0 : kHookLateUpdate);
  }

 private:
  friend class SceneObject;
  friend class Runtime;

  template <class C>
  static void Thunk(Component& c, const MethodKey& key) {
    (static_cast<C&>(c).*(key.As<void (C::*)()>()))();
  }
  void Schedule(CallThunk thunk, MethodKey key, float delay, float interval);
  void CancelScheduled(MethodKey key, bool matchKey);
  bool IsScheduled(MethodKey key, bool matchKey) const;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // OnCreate has run
  bool enableSent_ = false;  // OnEnable was the last of OnEnable/OnDisable sent
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  int slot_ = -1;  // index in the runtime's component list
  unsigned char hooks_ = kHookUpdate | kHookPhysicsStep | kHookLateUpdate;
  int hookSlots_[3] = {-1, -1, -1};  // index in the runtime's list for each hook
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace engine
