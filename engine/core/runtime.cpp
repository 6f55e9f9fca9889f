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
  Random::SeedAll(options_.seed);
  g_current = this;
  // Room for a game's timers up front, so their first growth does not land in a quiet frame.
  scheduled_.reserve(64);
  deferredScratch_.reserve(64);
}

Runtime::~Runtime() {
  // Tear the world down with the usual callbacks, then the subsystems the components used.
  for (SceneObject* root : RootObjects()) DestroyTree(*root);
  routines_.clear();
  graveyard_.clear();
  objects_.clear();
  for (auto& list : hooked_) list.clear();
  subsystems_.clear();
  if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
  return *g_current;
}
bool Runtime::HasCurrent() {
  return g_current != nullptr;
}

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

// By index and up to the count at the start: components added by a hook wait for the next pass.
template <int List, void (Component::*Hook)()>
void Runtime::ForEachLiveComponent() {
  const std::vector<Component*>& list = hookLists_[List];
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) (c->*Hook)();
  }
}

void Runtime::Frame(float dt) {
  BeginFrame(dt);
  const float frameDelta = time_.delta;
  if (!PollInput()) return;
  RunPendingStarts();
  StepPhysics(frameDelta);
  Update();
  RunQueuedWork();
  LateUpdate(frameDelta);
  EndFrame();
  Draw();
}

void Runtime::BeginFrame(float dt) {
  if (!(dt >= 0) || paused_) dt = 0;
  time_.unscaledDelta = dt;
  time_.delta = dt * time_.scale;
  time_.now += time_.delta;
  ++time_.frameCount;
  inFrame_ = true;
}

// Touches, pointer and keys, then the UI event system turns them into clicks. False when this
// poll sent the app to the background: the frame then never happened for the game.
bool Runtime::PollInput() {
  for (Subsystem* s : hooked_[kPollInputHook]) s->PollInput();
  if (paused_) {
    time_.now -= time_.delta;
    time_.delta = time_.unscaledDelta = 0;
    inFrame_ = false;
    return false;
  }
  for (Subsystem* s : hooked_[kProcessUiEventsHook]) s->ProcessUiEvents();
  return true;
}

// Every fixed step due: OnPhysicsStep on the live components, then the world steps and delivers
// its trigger callbacks. Time::Delta reads the fixed step meanwhile.
void Runtime::StepPhysics(float frameDelta) {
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
    ForEachLiveComponent<1, &Component::OnPhysicsStep>();
    for (Subsystem* s : hooked_[kStepPhysicsHook]) s->StepPhysics(step);
  }
  if (accumulator_ < 0) accumulator_ = 0;
  inPhysicsStep_ = false;
  time_.delta = frameDelta;
}

void Runtime::Update() {
  ForEachLiveComponent<0, &Component::OnUpdate>();
}

// Work handed over by other threads, due scheduled calls, routines.
void Runtime::RunQueuedWork() {
  for (Subsystem* s : hooked_[kDrainMainThreadQueueHook]) s->DrainMainThreadQueue();
  RunScheduledCalls();
  RunRoutines();
}

// Tweens and animation controllers (animation events fire here), then OnLateUpdate.
void Runtime::LateUpdate(float frameDelta) {
  for (Subsystem* s : hooked_[kUpdateTweensHook]) s->UpdateTweens(frameDelta);
  for (Subsystem* s : hooked_[kUpdateAnimatorsHook]) s->UpdateAnimators(frameDelta);
  ForEachLiveComponent<2, &Component::OnLateUpdate>();
}

// Deferred destroys, then a requested scene load.
void Runtime::EndFrame() {
  FlushDestroys();
  Compact();
  ApplySceneLoad();
  inFrame_ = false;
}

void Runtime::Draw() {
  for (Subsystem* s : hooked_[kDrawHook]) s->Draw();
}

}  // namespace engine
