#pragma once
// A part of the runtime that the frame loop drives at fixed places: each hook names the step of
// Runtime::Frame it runs in (runtime.h lists the steps in order).
namespace engine {

class SceneObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void PollInput() {}                    // PollInput
  virtual void ProcessUiEvents() {}              // PollInput, after every PollInput
  virtual void StepPhysics(float /*step*/) {}    // StepPhysics, after every OnPhysicsStep
  virtual void DrainMainThreadQueue() {}         // RunQueuedWork
  virtual void UpdateTweens(float /*dt*/) {}     // LateUpdate
  virtual void UpdateAnimators(float /*dt*/) {}  // LateUpdate
  virtual void Draw() {}                         // Draw
  virtual void OnSceneLoaded() {}                // EndFrame, after a new scene has been built
};

}  // namespace engine
