#pragma once
// A CPU-simulated particle effect, drawn as camera-facing quads in one instanced draw. It simulates
// in OnUpdate with the frame's time, so it runs the same with or without a GPU. The particle store
// is sized once (maxParticles); nothing is allocated per frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/system_link.h"
#include "engine/render/render_frame.h"

namespace engine {

class Renderer;

enum class EmitterShape {
  Point,   // from the origin, in every direction
  Sphere,  // from inside a sphere of shapeRadius, outwards
  Box,     // from inside boxSize, along Forward()
  Cone,    // from a disc of shapeRadius, spreading up to coneAngle around Forward()
};

enum class SimulationSpace {
  World,  // particles stay where they were emitted when the emitter moves
  Local,  // particles move with the emitter
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;
};

class ParticleEffect : public Component {
 public:
  static constexpr int kParticleLimit = 10000;

  int maxParticles = 200;      // read once, at the first emission
  float duration = 1.0f;       // seconds of one emission cycle
  bool looping = true;         // false: one cycle, then the remaining particles die out
  bool playOnAwake = true;     // starts playing each time it is enabled
  float emissionRate = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  float startLifetime = 1.0f;
  float lifetimeRandomness = 0.0f;  // 0..1: a lifetime may be that much shorter
  float startSpeed = 2.0f;
  float speedRandomness = 0.0f;  // 0..1: a speed may be that much lower
  float startSize = 0.2f;
  float endSize = 0.2f;
  Vec4 startColour{1.0f};
  Vec4 endColour{1.0f, 1.0f, 1.0f, 0.0f};
  Vec3 gravity{0.0f};  // world acceleration, units/s²
  EmitterShape shape = EmitterShape::Cone;
  float shapeRadius = 0.5f;
  Vec3 boxSize{1.0f};
  float coneAngle = 25.0f;  // degrees
  SimulationSpace simulationSpace = SimulationSpace::World;
  bool additive = false;  // blend by adding light (sparks, glows) instead of by alpha

  // Starts a new emission cycle; particles already alive carry on. Does nothing while emitting.
  void Play();
  // Stops emitting; the particles alive live out their lifetimes.
  void Stop();
  // Removes every particle at once.
  void Clear() { alive_ = 0; }
  // Emits at once, outside the emission schedule.
  void Emit(int count);
  bool IsPlaying() const { return emitting_ || alive_ > 0; }
  bool IsEmitting() const { return emitting_; }
  int AliveCount() const { return alive_; }

  // Advances by dt seconds (OnUpdate does this with the frame's time).
  void Simulate(float dt);
  // World-space quads of the living particles, appended for the renderer.
  void AppendInstances(std::vector<ParticleInstance>& out) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age;
    float lifetime;
  };

  void EnsureStore();
  void EmitOne();
  void FireBursts(float from, float to);

  std::vector<Particle> particles_;  // the first alive_ are alive
  int alive_ = 0;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;  // fractional particles owed by the emission rate
  Random random_;
  SystemLink<Renderer> renderer_;
};

}  // namespace engine
