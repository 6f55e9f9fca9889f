// Particle effects run on the frame's time with or without a drawing renderer.
#include "engine/render/particle_effect.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/renderer.h"
#include "tests/support/headless.h"

namespace {

using engine::ParticleEffect;
using engine::ParticleInstance;
using engine::Vec3;

// Parameter: whether a (null-backend) renderer is installed.
class ParticleEffectTest : public testing_support::HeadlessTest,
                           public ::testing::WithParamInterface<bool> {
 protected:
  ParticleEffectTest() {
    if (GetParam()) Rt().AddSubsystem(std::make_unique<engine::Renderer>());
  }

  // A one-shot burst: 20 particles at once, living 1 s, nothing emitted afterwards.
  ParticleEffect& OneShot(engine::SceneObject& object) {
    auto& fx = object.AddComponent<ParticleEffect>();
    fx.looping = false;
    fx.duration = 0.5f;
    fx.emissionRate = 0.0f;
    fx.bursts = {{0.0f, 20}};
    fx.startLifetime = 1.0f;
    fx.startSpeed = 1.0f;
    fx.simulationSpace = engine::SimulationSpace::Local;
    return fx;
  }
};

TEST_P(ParticleEffectTest, OneShotStopsPlayingOnceItsParticlesDie) {
  ParticleEffect& fx = OneShot(Rt().CreateObject("fx"));
  RunFrames(2);
  EXPECT_TRUE(fx.IsPlaying());
  EXPECT_EQ(fx.AliveCount(), 20);
  RunFrames(36);  // 0.6 s: emission is over, the particles still live
  EXPECT_FALSE(fx.IsEmitting());
  EXPECT_TRUE(fx.IsPlaying());
  EXPECT_TRUE(RunUntil([&] { return !fx.IsPlaying(); }, 60));
  EXPECT_EQ(fx.AliveCount(), 0);
}

TEST_P(ParticleEffectTest, DetachedEffectKeepsPlayingWhereItWas) {
  auto& parent = Rt().CreateObject("apple");
  parent.GetTransform().SetPosition(Vec3(5, 2, 0));
  auto& child = Rt().CreateObject("burst", &parent.GetTransform());
  ParticleEffect& fx = OneShot(child);
  RunFrames(10);
  std::vector<ParticleInstance> before, after;
  fx.AppendInstances(before);
  ASSERT_FALSE(before.empty());

  child.GetTransform().SetParent(nullptr, true);
  Rt().Destroy(parent);
  fx.AppendInstances(after);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(glm::distance(before[i].position, after[i].position), 0.0f, 1e-4f);

  RunFrames(10);
  EXPECT_TRUE(fx.IsAlive());
  EXPECT_TRUE(fx.IsPlaying());
  EXPECT_TRUE(RunUntil([&] { return !fx.IsPlaying(); }, 120));
}

TEST_P(ParticleEffectTest, EmitsAtItsRateAndNeverPastItsCapacity) {
  auto& fx = Rt().CreateObject("fx").AddComponent<ParticleEffect>();
  fx.emissionRate = 30.0f;
  fx.startLifetime = 10.0f;
  fx.duration = 5.0f;
  RunFrames(61);  // the first frame only starts it
  EXPECT_NEAR(fx.AliveCount(), 30, 1);

  auto& capped = Rt().CreateObject("capped").AddComponent<ParticleEffect>();
  capped.maxParticles = 10;
  capped.emissionRate = 0.0f;
  capped.bursts = {{0.0f, 100}};
  RunFrames(2);
  EXPECT_EQ(capped.AliveCount(), 10);
}

TEST_P(ParticleEffectTest, StopLetsParticlesLiveOutAndDeactivationClears) {
  auto& object = Rt().CreateObject("fx");
  auto& fx = object.AddComponent<ParticleEffect>();
  fx.emissionRate = 50.0f;
  fx.startLifetime = 0.5f;
  RunFrames(20);
  ASSERT_GT(fx.AliveCount(), 0);
  fx.Stop();
  EXPECT_TRUE(fx.IsPlaying());
  EXPECT_TRUE(RunUntil([&] { return !fx.IsPlaying(); }, 40));

  fx.Play();
  RunFrames(10);
  ASSERT_GT(fx.AliveCount(), 0);
  object.SetActive(false);
  EXPECT_FALSE(fx.IsPlaying());
  object.SetActive(true);  // plays on awake again
  EXPECT_TRUE(fx.IsEmitting());
}

TEST_P(ParticleEffectTest, SimulationSpaceDecidesWhetherParticlesFollowTheEmitter) {
  const struct {
    engine::SimulationSpace space;
    float expectedX;
  } cases[] = {{engine::SimulationSpace::World, 0.0f}, {engine::SimulationSpace::Local, 100.0f}};
  for (const auto& c : cases) {
    auto& object = Rt().CreateObject("fx");
    auto& fx = object.AddComponent<ParticleEffect>();
    fx.simulationSpace = c.space;
    fx.emissionRate = 0.0f;
    fx.startSpeed = 0.0f;
    fx.bursts = {{0.0f, 5}};
    fx.startLifetime = 5.0f;
    RunFrames(2);
    object.GetTransform().SetPosition(Vec3(100, 0, 0));
    std::vector<ParticleInstance> drawn;
    fx.AppendInstances(drawn);
    ASSERT_EQ(drawn.size(), 5u);
    for (const ParticleInstance& p : drawn) EXPECT_NEAR(p.position.x, c.expectedX, 0.6f);
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutRenderer, ParticleEffectTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "NullRenderer" : "NoRenderer";
                         });

}  // namespace

// A headless game turns undrawn particles off: its effects keep playing but hold no particles,
// while a renderer that draws still simulates them.
class UndrawnParticlesTest : public testing_support::HeadlessTest {};

TEST_F(UndrawnParticlesTest, ARendererThatDrawsNothingCanLeaveParticlesUnsimulated) {
  auto& renderer = Rt().AddSubsystem(std::make_unique<engine::Renderer>());
  renderer.SetUpdateUndrawnLooks(false);
  auto& fx = Rt().CreateObject("fx").AddComponent<ParticleEffect>();
  fx.bursts = {{0.0f, 20}};
  RunFrames(5);
  EXPECT_TRUE(fx.IsEmitting());
  EXPECT_EQ(fx.AliveCount(), 0);
  renderer.SetUpdateUndrawnLooks(true);
  RunFrames(2);
  EXPECT_GT(fx.AliveCount(), 0);
}
