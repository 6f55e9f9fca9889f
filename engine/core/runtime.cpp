#include "engine/core/runtime.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options) : options_(options) {
  time_.fixedDelta = options_.fixedStep;
  Random::Global().Seed(options_.seed);
  g_current = this;
}

Runtime::~Runtime() {
  // Tear the world down with the usual callbacks, then the subsystems the components used.
  for (SceneObject* root : RootObjects()) DestroyTree(*root);
  routines_.clear();
  graveyard_.clear();
  objects_.clear();
  subsystems_.clear();
  if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() { return *g_current; }
bool Runtime::HasCurrent() { return g_current != nullptr; }

// ---------------------------------------------------------------- objects

SceneObject& Runtime::AdoptObject(std::unique_ptr<Transform> transform, std::string name,
                                  Transform* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(transform)));
  SceneObject& obj = *owned;
  obj.name = std::move(name);
  objects_.push_back(std::move(owned));
  if (parent) obj.GetTransform().SetParent(parent, false);
  return obj;
}

Runtime::BuildScope::BuildScope(Runtime& rt) : rt_(rt) { ++rt_.buildDepth_; }
Runtime::BuildScope::~BuildScope() {
  if (--rt_.buildDepth_ == 0) rt_.FlushPendingCreates();
}

void Runtime::Register(Component& c) {
  c.slot_ = static_cast<int>(components_.size());
  components_.push_back(&c);
}

void Runtime::ComponentAdded(Component& c) {
  Register(c);
  if (buildDepth_ > 0)
    pendingCreate_.push_back(&c);
  else
    CreateAndEnable(c);
}

void Runtime::FlushPendingCreates() {
  // OnCreate may build more objects; those are appended and handled in the same flush.
  for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
    Component* c = pendingCreate_[i];
    if (!c->destroyed_) CreateAndEnable(*c);
  }
  pendingCreate_.clear();
}

// Sends OnCreate (once, the first time the object is active) and OnEnable when they are due.
void Runtime::CreateAndEnable(Component& c) {
  if (c.destroyed_ || !c.object_->ActiveInHierarchy()) return;
  if (buildDepth_ > 0 && !c.created_) return;  // still waiting for its build to return
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
    if (c.destroyed_ || !c.object_->ActiveInHierarchy()) return;
  }
  if (c.enabled_ && !c.enableSent_) {
    c.enableSent_ = true;
    c.OnEnable();
  }
  if (!c.started_ && !c.startQueued_ && c.enableSent_) {
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
  }
}

void Runtime::SendEnabled(Component& c, bool enabled) {
  if (enabled) {
    CreateAndEnable(c);
  } else if (c.enableSent_) {
    c.enableSent_ = false;
    c.OnDisable();
  }
}

SceneObject& Runtime::Instantiate(const Prefab& prefab) {
  BuildScope scope(*this);
  return prefab.build(*this);
}

SceneObject& Runtime::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                  Transform* parent) {
  BuildScope scope(*this);
  SceneObject& root = prefab.build(*this);
  Transform& t = root.GetTransform();
  if (parent) t.SetParent(parent, false);
  t.SetPositionAndRotation(position, rotation);
  return root;
}

void Runtime::Destroy(SceneObject& object) {
  if (object.destroyed_ || object.destroyQueued_) return;
  object.destroyQueued_ = true;
  pendingDestroy_.push_back(&object);
}

void Runtime::Destroy(SceneObject& object, float seconds) {
  if (seconds <= 0) return Destroy(object);
  timedDestroys_.push_back({Ref<SceneObject>(&object), time_.now + seconds});
}

void Runtime::Destroy(Component& component) {
  if (component.destroyed_) return;
  SendEnabled(component, false);
  if (component.created_) component.OnDestroy();
  component.destroyed_ = true;
  StopRoutinesOf(component);
  CancelScheduled(component, {}, false);
  component.EndLifetime();
  if (component.slot_ >= 0) components_[static_cast<std::size_t>(component.slot_)] = nullptr;
  needsCompact_ = true;
  // The memory stays with its object until the object goes, so a caller inside it is safe.
}

void Runtime::DestroyImmediate(SceneObject& object) {
  if (object.destroyed_) return;
  DestroyTree(object);
}

void Runtime::DestroyTree(SceneObject& object) {
  object.destroyed_ = true;
  // Children first are detached last: callbacks of the whole subtree run while it is intact.
  std::vector<Transform*> children = object.GetTransform().Children();
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    SendEnabled(*c, false);
  }
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    if (c->created_) c->OnDestroy();
    c->destroyed_ = true;
    StopRoutinesOf(*c);
    CancelScheduled(*c, {}, false);
    c->EndLifetime();
    if (c->slot_ >= 0) components_[static_cast<std::size_t>(c->slot_)] = nullptr;
  }
  for (Transform* child : children)
    if (!child->Object().destroyed_) DestroyTree(child->Object());
  object.EndLifetime();
  Transform& t = object.GetTransform();
  if (t.parent_) t.parent_->DetachChild(&t);
  t.parent_ = nullptr;
  t.children_.clear();
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& p) { return p.get() == &object; });
  if (it != objects_.end()) {
    graveyard_.push_back(std::move(*it));
    objects_.erase(it);
  }
  needsCompact_ = true;
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
  object.GetTransform().Root().Object().survivor_ = true;
}

void Runtime::FlushDestroys() {
  for (std::size_t i = 0; i < timedDestroys_.size();) {
    TimedDestroy& d = timedDestroys_[i];
    if (!d.target) {
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else if (time_.now >= d.due) {
      Destroy(*d.target);
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Destroying may queue more (an OnDestroy destroying another object); loop until settled.
  while (!pendingDestroy_.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(pendingDestroy_);
    for (SceneObject* o : batch)
      if (!o->destroyed_) DestroyTree(*o);
  }
  graveyard_.clear();
}

void Runtime::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::size_t w = 0;
  for (Component* c : components_) {
    if (!c) continue;
    c->slot_ = static_cast<int>(w);
    components_[w++] = c;
  }
  components_.resize(w);
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
}

// ---------------------------------------------------------------- finding

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->ActiveInHierarchy() && o->tag == tag) return o.get();
  return nullptr;
}

SceneObject* Runtime::FindByName(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->ActiveInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Runtime::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->GetTransform().Parent()) roots.push_back(o.get());
  return roots;
}

std::size_t Runtime::ObjectCount() const { return objects_.size(); }

std::size_t Runtime::ComponentCount() const {
  std::size_t n = 0;
  for (Component* c : components_)
    if (c) ++n;
  return n;
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneEntry* Runtime::FindScene(int buildIndex) const {
  for (const SceneEntry& s : scenes_)
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

const SceneEntry* Runtime::FindScene(std::string_view name) const {
  for (const SceneEntry& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Runtime::RequestLoad(const SceneEntry* scene, bool async, const std::string& what) {
  if (!scene) {
    Log::Error("Scene " + what + " is not registered; nothing loaded");
    return false;
  }
  pendingScene_ = scene;
  // Between frames, the frame a request belongs to is the next one.
  pendingSceneFrame_ = time_.frameCount + (inFrame_ ? 0 : 1) + (async ? 1 : 0);
  return true;
}

bool Runtime::LoadScene(int buildIndex) {
  return RequestLoad(FindScene(buildIndex), false, "index " + std::to_string(buildIndex));
}
bool Runtime::LoadScene(std::string_view name) {
  return RequestLoad(FindScene(name), false, "'" + std::string(name) + "'");
}
bool Runtime::LoadSceneAsync(std::string_view name) {
  return RequestLoad(FindScene(name), true, "'" + std::string(name) + "'");
}

bool Runtime::LoadSceneNow(int buildIndex) {
  if (!LoadScene(buildIndex)) return false;
  pendingSceneFrame_ = 0;
  ApplySceneLoad();
  return true;
}
bool Runtime::LoadSceneNow(std::string_view name) {
  if (!LoadScene(name)) return false;
  pendingSceneFrame_ = 0;
  ApplySceneLoad();
  return true;
}

void Runtime::ApplySceneLoad() {
  if (!pendingScene_ || time_.frameCount < pendingSceneFrame_) return;
  const SceneEntry* scene = pendingScene_;
  pendingScene_ = nullptr;
  for (SceneObject* root : RootObjects())
    if (!root->survivor_) DestroyTree(*root);
  // Compact first: it reads the destroyed flag of components still waiting for their start,
  // which the graveyard frees.
  Compact();
  graveyard_.clear();
  timedDestroys_.clear();
  BuildScene(*scene);
}

void Runtime::BuildScene(const SceneEntry& scene) {
  activeScene_ = &scene;
  {
    BuildScope build(*this);
    scene.build(*this);
  }
  for (auto& [type, s] : subsystems_) s->OnSceneLoaded();
  Trace::Event("scene_loaded", {{"index", scene.buildIndex},
                                {"name", scene.name},
                                {"objects", objects_.size()},
                                {"components", ComponentCount()}});
  if (Trace::Enabled()) {
    std::string survivors;
    for (SceneObject* root : RootObjects())
      if (root->survivor_) survivors += (survivors.empty() ? "" : ",") + root->name;
    Trace::Event("survivors", {{"names", survivors}});
  }
}

// ---------------------------------------------------------------- scheduled calls

void Runtime::Schedule(Component& owner, Component::CallThunk thunk, MethodKey key, float delay,
                       float interval) {
  if (owner.destroyed_) return;
  scheduled_.push_back({&owner, owner.Token(), thunk, key, time_.now + std::max(0.0f, delay),
                        interval, nextSeq_++, false});
}

void Runtime::CancelScheduled(const Component& owner, MethodKey key, bool matchKey) {
  for (ScheduledCall& s : scheduled_)
    if (s.owner == &owner && (!matchKey || s.key == key)) s.done = true;
}

bool Runtime::IsScheduled(const Component& owner, MethodKey key, bool matchKey) const {
  for (const ScheduledCall& s : scheduled_)
    if (!s.done && s.owner == &owner && !s.alive.expired() && (!matchKey || s.key == key))
      return true;
  return false;
}

std::size_t Runtime::ScheduledCount() const {
  std::size_t n = 0;
  for (const ScheduledCall& s : scheduled_)
    if (!s.done && !s.alive.expired()) ++n;
  return n;
}

void Runtime::RunScheduledCalls() {
  const std::uint64_t lastSeq = nextSeq_;  // calls scheduled while running wait for a later frame
  dueScratch_.clear();
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    const ScheduledCall& s = scheduled_[i];
    if (!s.done && s.seq < lastSeq && s.due <= time_.now) dueScratch_.push_back(i);
  }
  std::sort(dueScratch_.begin(), dueScratch_.end(), [this](std::size_t a, std::size_t b) {
    const ScheduledCall &x = scheduled_[a], &y = scheduled_[b];
    return x.due != y.due ? x.due < y.due : x.seq < y.seq;
  });
  for (std::size_t i : dueScratch_) {
    // Copy out: the call may schedule more and grow the vector.
    ScheduledCall s = scheduled_[i];
    if (s.done || s.alive.expired()) {
      scheduled_[i].done = true;
      continue;
    }
    if (s.interval > 0)
      scheduled_[i].due += s.interval;
    else
      scheduled_[i].done = true;
    s.thunk(*s.owner, s.key);
  }
  std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.done || s.alive.expired(); });
}

// ---------------------------------------------------------------- routines

RoutineId Runtime::StartRoutine(Component& host, Routine routine) {
  if (!routine.Valid() || host.destroyed_) return 0;
  RoutineId id = nextRoutine_++;
  Routine::Handle h = routine.GetHandle();
  routines_.push_back({id, &host, host.Token(), std::move(routine), false});
  RoutineId outer = runningRoutine_;
  runningRoutine_ = id;
  h.resume();
  runningRoutine_ = outer;
  return id;
}

void Runtime::StopRoutine(RoutineId id) {
  for (RoutineEntry& r : routines_)
    if (r.id == id) {
      r.stop = true;
      if (id != runningRoutine_) r.routine.Reset();
    }
}

void Runtime::StopRoutinesOf(const Component& host) {
  for (RoutineEntry& r : routines_)
    if (r.host == &host && !r.stop) {
      r.stop = true;
      if (r.id != runningRoutine_) r.routine.Reset();  // runs the frame's destructors now
    }
}

std::size_t Runtime::RoutineCount() const {
  std::size_t n = 0;
  for (const RoutineEntry& r : routines_)
    if (!r.stop && !r.routine.Done()) ++n;
  return n;
}

void Runtime::RunRoutines() {
  const std::size_t count = routines_.size();  // routines started now ran their first step already
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (r.stop || r.routine.Done()) continue;
    if (r.alive.expired() || !r.host->Object().ActiveInHierarchy()) {
      r.stop = true;
      r.routine.Reset();
      continue;
    }
    RoutineId id = r.id;
    Routine::Handle h = r.routine.GetHandle();
    runningRoutine_ = id;
    bool finished = Routine::Step(h);
    runningRoutine_ = 0;
    RoutineEntry& after = routines_[i];  // the vector may have grown
    if (finished || after.stop) after.routine.Reset(), after.stop = true;
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.stop || r.routine.Done(); });
}

// ---------------------------------------------------------------- the loop

void Runtime::RunPendingStarts() {
  // Components queued while these starts run (created by an OnStart) start on the next frame.
  startScratch_.swap(pendingStart_);
  pendingStart_.clear();
  for (Component* c : startScratch_) {
    if (!c->destroyed_ && !c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      c->OnStart();
    }
  }
  // Those that were inactive when their turn came start once they are enabled again.
  for (Component* c : startScratch_) {
    if (!c->destroyed_ && !c->started_) {
      c->startQueued_ = false;
      if (c->IsActiveAndEnabled()) {
        c->startQueued_ = true;
        pendingStart_.push_back(c);
      }
    }
  }
  startScratch_.clear();
}

void Runtime::Frame(float dt) {
  if (!(dt >= 0) || paused_) dt = 0;
  time_.unscaledDelta = dt;
  time_.delta = dt * time_.scale;
  time_.now += time_.delta;
  ++time_.frameCount;
  inFrame_ = true;
  const float frameDelta = time_.delta;

  // 1
  for (auto& [type, s] : subsystems_) s->PollInput();
  if (paused_) {
    // Sent to the background by this poll: the frame never happened for the game.
    time_.now -= time_.delta;
    time_.delta = time_.unscaledDelta = 0;
    inFrame_ = false;
    return;
  }
  for (auto& [type, s] : subsystems_) s->ProcessUiEvents();
  // 2
  RunPendingStarts();
  // 3
  accumulator_ += frameDelta;
  physicsStepsLastFrame_ = 0;
  const float step = time_.fixedDelta;
  time_.delta = step;
  inPhysicsStep_ = true;
  while (accumulator_ + 1e-7 >= step) {
    accumulator_ -= step;
    if (physicsStepsLastFrame_ >= options_.maxPhysicsStepsPerFrame) {
      accumulator_ = 0;  // drop what cannot be caught up rather than spiral
      break;
    }
    ++physicsStepsLastFrame_;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->IsActiveAndEnabled()) c->OnPhysicsStep();
    }
    for (auto& [type, s] : subsystems_) s->StepPhysics(step);
  }
  if (accumulator_ < 0) accumulator_ = 0;
  inPhysicsStep_ = false;
  time_.delta = frameDelta;
  // 4
  {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->IsActiveAndEnabled()) c->OnUpdate();
    }
  }
  // 5
  for (auto& [type, s] : subsystems_) s->DrainMainThreadQueue();
  RunScheduledCalls();
  RunRoutines();
  // 6
  for (auto& [type, s] : subsystems_) s->UpdateTweens(frameDelta);
  for (auto& [type, s] : subsystems_) s->UpdateAnimators(frameDelta);
  {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->IsActiveAndEnabled()) c->OnLateUpdate();
    }
  }
  // 7
  FlushDestroys();
  Compact();
  ApplySceneLoad();
  inFrame_ = false;
  // 8
  for (auto& [type, s] : subsystems_) s->Draw();
}

}  // namespace engine
