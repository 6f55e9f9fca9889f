#pragma once
// A part of the runtime that the frame loop drives at fixed places (see runtime.h for the order).
namespace engine {

class SceneObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void PollInput() {}                    // 1
  virtual void ProcessUiEvents() {}              // 1, after every PollInput
  virtual void StepPhysics(float /*step*/) {}    // 3, after OnPhysicsStep of every component
  virtual void DrainMainThreadQueue() {}         // 5
  virtual void UpdateTweens(float /*dt*/) {}     // 6
  virtual void UpdateAnimators(float /*dt*/) {}  // 6
  virtual void Draw() {}                         // 8
  virtual void OnSceneLoaded() {}                // 7, after a new scene has been built
};

}  // namespace engine
