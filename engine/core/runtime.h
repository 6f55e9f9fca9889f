#pragma once
// The runtime: owns every scene object, the scene registry, time, scheduled calls, routines and
// the subsystems, and runs the frame loop.
//
// Frame(dt) runs these steps, in order:
//   BeginFrame        the clock advances;
//   PollInput         the input backends, then the UI event system turns input into clicks;
//   RunPendingStarts  pending OnStart calls, in creation order;
//   StepPhysics       for each fixed step due (0.02 s, accumulated): OnPhysicsStep on every live
//                     component, then the world steps, bodies write back, triggers are delivered;
//   Update            OnUpdate;
//   RunQueuedWork     the main-thread queue, due scheduled calls, routines;
//   LateUpdate        tweens, animation controllers (animation events fire here), OnLateUpdate;
//   EndFrame          deferred destroys, then a requested scene load (old scene torn down,
//                     survivors kept, new one built);
//   Draw.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

struct RuntimeOptions {
  std::uint64_t seed = 1;
  float fixedStep = 0.02f;
  int maxPhysicsStepsPerFrame = 8;  ///< a long frame catches up at most this much
};

using SceneBuilder = std::function<void(Runtime&)>;

struct SceneEntry {
  int buildIndex;
  std::string name;
  SceneBuilder build;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime the game code runs in (one at a time).
  static Runtime& Current();
  static bool HasCurrent();

  // ---- objects ----
  template <class TransformT = Transform>
  SceneObject& CreateObject(std::string name = "Object", Transform* parent = nullptr) {
    return AdoptObject(std::unique_ptr<Transform>(new TransformT()), std::move(name), parent);
  }
  SceneObject& Instantiate(const Prefab& prefab);
  SceneObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                           Transform* parent = nullptr);
  /// Destroys at the end of this frame, with every descendant.
  void Destroy(SceneObject& object);
  void Destroy(SceneObject& object, float seconds);
  void Destroy(Component& component);
  void DestroyImmediate(SceneObject& object);
  /// Marks a root object to survive scene loads (its children go with it).
  void DontDestroyOnLoad(SceneObject& object);

  /// Lifecycle calls for objects created while a build scope is open wait until it closes.
  class BuildScope {
   public:
    explicit BuildScope(Runtime& rt);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Runtime& rt_;
  };

  // ---- finding ----
  /// First component of type T on an active object, in creation order; nullptr when none.
  template <class T>
  T* FindFirstActive() const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->Object().ActiveInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  /// The first one `pred` accepts, without building a list.
  template <class T, class Pred>
  T* FindFirstActive(Pred pred) const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->Object().ActiveInHierarchy())
        if (auto* t = dynamic_cast<T*>(c); t && pred(*t)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAllActive() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->Object().ActiveInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  SceneObject* FindWithTag(std::string_view tag) const;  ///< active objects only
  SceneObject* FindByName(std::string_view name) const;  ///< active objects only
  std::vector<SceneObject*> RootObjects() const;
  std::size_t ObjectCount() const;
  std::size_t ComponentCount() const;

  // ---- scenes ----
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  const SceneEntry* FindScene(int buildIndex) const;
  const std::deque<SceneEntry>& Scenes() const { return scenes_; }  // in registration order
  const SceneEntry* FindScene(std::string_view name) const;
  /// Takes effect at the end of the current frame. An unregistered scene logs an error and loads
  /// nothing. Returns whether the request was accepted.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);
  /// Completes at the end of the next frame; nothing waits for it.
  bool LoadSceneAsync(std::string_view name);
  /// Loads at once (start of the program, tests).
  bool LoadSceneNow(int buildIndex);
  bool LoadSceneNow(std::string_view name);
  int ActiveSceneIndex() const { return activeScene_ ? activeScene_->buildIndex : -1; }
  std::string ActiveSceneName() const { return activeScene_ ? activeScene_->name : ""; }
  bool SceneLoadPending() const { return pendingScene_ != nullptr; }

  // ---- the loop ----
  void Frame(float dt);
  const TimeState& GetTime() const { return time_; }
  void SetTimeScale(float scale) { time_.scale = scale < 0 ? 0 : scale; }
  /// An app in the background: Frame still counts the frame and polls input (a backend reports
  /// the way back through it), then stops; no game time passes, nothing steps, updates or draws.
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_; }
  bool InPhysicsStep() const { return inPhysicsStep_; }
  int PhysicsStepsLastFrame() const { return physicsStepsLastFrame_; }
  /// The game asks to end (the back key on the first screen); the app's loop stops after the frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // ---- subsystems ----
  template <class T>
  T& AddSubsystem(std::unique_ptr<T> subsystem) {
    T& ref = *subsystem;
    // A hook the type leaves as Subsystem's own does nothing, so that step's loop leaves it out;
    // an object of a type derived from T may override any, so it goes in every loop.
    const bool exact = typeid(ref) == typeid(T);
    const bool uses[kHookCount] = {
        !InheritedHook<&T::PollInput>,    !InheritedHook<&T::ProcessUiEvents>,
        !InheritedHook<&T::StepPhysics>,  !InheritedHook<&T::DrainMainThreadQueue>,
        !InheritedHook<&T::UpdateTweens>, !InheritedHook<&T::UpdateAnimators>,
        !InheritedHook<&T::Draw>,         !InheritedHook<&T::OnSceneLoaded>};
    for (int h = 0; h < kHookCount; ++h)
      if (!exact || uses[h]) hooked_[h].push_back(&ref);
    subsystems_.push_back({SubsystemKey<T>(), std::move(subsystem)});
    return ref;
  }
  template <class T>
  T* GetSubsystem() const {
    // Most lookups name the type a subsystem was added as: an exact match on a per-type address
    // (comparing type names costs a string comparison per entry), without a cast.
    for (auto& [type, s] : subsystems_)
      if (type == SubsystemKey<T>()) return static_cast<T*>(s.get());
    for (auto& [type, s] : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // ---- scheduled calls and routines (used through Component) ----
  void Schedule(Component& owner, Component::CallThunk thunk, MethodKey key, float delay,
                float interval);
  void CancelScheduled(const Component& owner, MethodKey key, bool matchKey);
  bool IsScheduled(const Component& owner, MethodKey key, bool matchKey) const;
  RoutineId StartRoutine(Component& host, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component& host);
  std::size_t RoutineCount() const;
  std::size_t ScheduledCount() const;

 private:
  friend class SceneObject;
  friend class Component;

  SceneObject& AdoptObject(std::unique_ptr<Transform> transform, std::string name,
                           Transform* parent);
  void Register(Component& c);
  void ComponentAdded(Component& c);
  void CreateAndEnable(Component& c);
  void SendEnabled(Component& c, bool enabled);
  void FlushPendingCreates();
  // The steps of one frame, in order.
  void BeginFrame(float dt);
  bool PollInput();
  void RunPendingStarts();
  void StepPhysics(float frameDelta);
  void Update();
  void RunQueuedWork();
  void LateUpdate(float frameDelta);
  void EndFrame();
  void Draw();
  template <int List, void (Component::*Hook)()>
  void ForEachLiveComponent();
  void Unregister(Component& c);
  void RunScheduledCalls();
  void RunRoutines();
  void DestroyTree(SceneObject& object);
  void FlushDestroys();
  void Compact();
  void ApplySceneLoad();
  void BuildScene(const SceneEntry& scene);
  bool RequestLoad(const SceneEntry* scene, bool async, const std::string& what);

  struct ScheduledCall {
    Component* owner;
    std::weak_ptr<char> alive;
    Component::CallThunk thunk;
    MethodKey key;
    double due;
    float interval;  // < 0: once
    std::uint64_t seq;
    bool done;
  };
  struct RoutineEntry {
    RoutineId id;
    Component* host;
    std::weak_ptr<char> alive;
    Routine routine;
    bool stop;
  };
  struct TimedDestroy {
    Ref<SceneObject> target;
    double due;
  };

  RuntimeOptions options_;
  TimeState time_;
  double accumulator_ = 0;
  bool inPhysicsStep_ = false;
  bool inFrame_ = false;
  bool paused_ = false;
  int physicsStepsLastFrame_ = 0;
  bool quitRequested_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // creation order; destroyed slots are null until Compact
  // Per hook (update, physics step, late update), the components whose type overrides it, in
  // creation order; destroyed slots are null until Compact, like components_.
  std::vector<Component*> hookLists_[3];
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startScratch_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<TimedDestroy> timedDestroys_;
  int buildDepth_ = 0;
  bool needsCompact_ = false;

  std::vector<ScheduledCall> scheduled_;  // a min-heap by due time, then scheduling order
  std::vector<ScheduledCall> deferredScratch_;
  std::uint64_t nextSeq_ = 1;
  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutine_ = 1;
  RoutineId runningRoutine_ = 0;

  std::deque<SceneEntry> scenes_;  // stable addresses
  const SceneEntry* activeScene_ = nullptr;
  const SceneEntry* pendingScene_ = nullptr;
  std::int64_t pendingSceneFrame_ = 0;

  // One address per type: the key a subsystem was added under.
  template <class T>
  static const void* SubsystemKey() {
    static constexpr char key = 0;
    return &key;
  }
  std::vector<std::pair<const void*, std::unique_ptr<Subsystem>>> subsystems_;
  // The subsystems whose type has its own version of each hook, in the order they were added.
  enum Hook {
    kPollInputHook,
    kProcessUiEventsHook,
    kStepPhysicsHook,
    kDrainMainThreadQueueHook,
    kUpdateTweensHook,
    kUpdateAnimatorsHook,
    kDrawHook,
    kOnSceneLoadedHook,
    kHookCount
  };
  template <class M>
  struct HookClass;
  template <class C, class R, class... Args>
  struct HookClass<R (C::*)(Args...)> {
    using type = C;
  };
  // Whether a hook as a type names it is Subsystem's own (the type and its bases leave it be).
  template <auto Method>
  static constexpr bool InheritedHook =
      std::is_same_v<typename HookClass<decltype(Method)>::type, Subsystem>;
  std::vector<Subsystem*> hooked_[kHookCount];
};

/// Shorthands for game code, on the current runtime.
inline SceneObject& Instantiate(const Prefab& p, Vec3 pos, Quat rot, Transform* parent = nullptr) {
  return Runtime::Current().Instantiate(p, pos, rot, parent);
}
inline void Destroy(SceneObject& o) {
  Runtime::Current().Destroy(o);
}
inline void Destroy(SceneObject& o, float seconds) {
  Runtime::Current().Destroy(o, seconds);
}

}  // namespace engine
