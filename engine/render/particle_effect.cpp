#include "engine/render/particle_effect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr float kHalfTurn = 3.14159265358979f;
constexpr float kMinLifetime = 1e-3f;

std::uint8_t ColourByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Vec3 RandomUnitVector(Random& rng) {
  const float y = rng.Range(-1.0f, 1.0f);
  const float a = rng.Range(0.0f, 2.0f * kHalfTurn);
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(a), y, r * std::sin(a)};
}

}  // namespace

void ParticleEffect::OnCreate() {
  // A stream of their own: which effects a screen showed (a menu page, a graphics setting) must
  // not move the game's draws.
  random_.Seed(static_cast<std::uint64_t>(Random::Service("particles").Range(0, INT_MAX)));
}

void ParticleEffect::EnsureStore() {
  if (particles_.empty())
    particles_.resize(static_cast<std::size_t>(std::clamp(maxParticles, 1, kParticleLimit)));
}

void ParticleEffect::OnEnable() {
  renderer_.Join(Renderer::Of(GetRuntime()), *this);
  if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
  renderer_.Leave(*this);
  // A deactivated effect shows nothing and starts afresh when it comes back.
  emitting_ = false;
  alive_ = 0;
}

void ParticleEffect::OnUpdate() {
  if (const Renderer* renderer = renderer_.Get(); renderer && !renderer->UpdatesLooks()) return;
  Simulate(Time::Delta());
}

void ParticleEffect::Play() {
  if (emitting_) return;
  emitting_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
}

void ParticleEffect::Stop() {
  emitting_ = false;
}

void ParticleEffect::Emit(int count) {
  EnsureStore();
  count = std::min(count, static_cast<int>(particles_.size()) - alive_);
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEffect::EmitOne() {
  if (alive_ >= static_cast<int>(particles_.size())) return;  // full: drop, never grow
  Vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case EmitterShape::Point:
      direction = RandomUnitVector(random_);
      break;
    case EmitterShape::Sphere:
      direction = RandomUnitVector(random_);
      position = direction * shapeRadius * std::cbrt(random_.Value());
      break;
    case EmitterShape::Box:
      position =
          Vec3(random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f)) *
          boxSize;
      break;
    case EmitterShape::Cone: {
      const float a = random_.Range(0.0f, 2.0f * kHalfTurn);
      const float r = std::sqrt(random_.Value());
      const Vec2 disc(std::cos(a) * r, std::sin(a) * r);
      position = Vec3(disc * shapeRadius, 0.0f);
      // Particles further out lean further, so the cone opens like a funnel.
      const float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
      direction = glm::normalize(Vec3(disc * spread, 1.0f));
      break;
    }
  }
  const float speed = startSpeed * (1.0f - speedRandomness * random_.Value());
  const float life = startLifetime * (1.0f - lifetimeRandomness * random_.Value());
  Particle& p = particles_[static_cast<std::size_t>(alive_++)];
  p.age = 0.0f;
  p.lifetime = std::max(life, kMinLifetime);
  if (simulationSpace == SimulationSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(position);
    p.velocity = t.Rotation() * direction * speed;
  } else {
    p.position = position;
    p.velocity = direction * speed;
  }
}

void ParticleEffect::FireBursts(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleEffect::Simulate(float dt) {
  if (!(dt > 0.0f)) return;
  const Vec3 accel = simulationSpace == SimulationSpace::World
                         ? gravity
                         : glm::inverse(GetTransform().Rotation()) * gravity;
  for (int i = 0; i < alive_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_[static_cast<std::size_t>(--alive_)];
      continue;
    }
    p.velocity += accel * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_) return;

  const float cycle = std::max(duration, kMinLifetime);
  float step = dt;
  while (step > 0.0f && emitting_) {
    const float remaining = cycle - cycleTime_;
    const bool endsCycle = step >= remaining;
    const float slice = endsCycle ? remaining : step;
    FireBursts(cycleTime_, cycleTime_ + slice);
    emitDebt_ += std::max(emissionRate, 0.0f) * slice;
    const int count = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(count);
    Emit(count);
    // Set the end exactly rather than by adding, so rounding can never stall the loop.
    cycleTime_ = endsCycle ? cycle : cycleTime_ + slice;
    step = endsCycle ? step - remaining : 0.0f;
    if (endsCycle) {
      if (looping) {
        cycleTime_ = 0.0f;
      } else {
        emitting_ = false;
      }
    }
  }
}

void ParticleEffect::AppendInstances(std::vector<ParticleInstance>& out) const {
  const bool local = simulationSpace == SimulationSpace::Local;
  const Mat4& toWorld = GetTransform().LocalToWorld();
  for (int i = 0; i < alive_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    const float t = p.age / p.lifetime;
    const Vec4 c = glm::mix(startColour, endColour, t);
    const Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
    out.push_back({pos, glm::mix(startSize, endSize, t), ColourByte(c.r), ColourByte(c.g),
                   ColourByte(c.b), ColourByte(c.a)});
  }
}

}  // namespace engine
