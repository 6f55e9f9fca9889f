#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

// Kept outside the component, so a destroyed recorder's history can still be read.
struct Heard {
  std::vector<std::string> lines;
  int enters = 0;
  int exits = 0;
};

class Recorder final : public engine::Component {
 public:
  Heard* heard = nullptr;
  std::function<void(engine::Collider&)> onEnter;
  void OnTriggerEnter(engine::Collider& other) override {
    ++heard->enters;
    heard->lines.push_back("enter " + other.Object().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    ++heard->exits;
    heard->lines.push_back("exit " + other.Object().name);
  }
};

class TriggerTest : public PhysicsTest {
 protected:
  Recorder& Listen(engine::SceneObject& o, Heard& heard) {
    auto& r = o.AddComponent<Recorder>();
    r.heard = &heard;
    return r;
  }
};

using Lines = std::vector<std::string>;

enum class Mover { Dynamic, Kinematic, Controller };

std::string MoverName(Mover m) {
  const char* names[] = {"Dynamic", "Kinematic", "Controller"};
  return names[static_cast<int>(m)];
}

class MoverTest : public TriggerTest, public ::testing::WithParamInterface<Mover> {};

// The mover crosses a static trigger from z = -4 to z = +4 in 0.1 steps.
TEST_P(MoverTest, CrossingATriggerEntersAndExitsOnceOnBothSides) {
  Heard gate, mover;
  engine::SceneObject& trigger = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  Listen(trigger, gate);
  engine::SceneObject* m = nullptr;
  engine::CharacterController* cc = nullptr;
  engine::RigidBody* rb = nullptr;
  if (GetParam() == Mover::Controller) {
    m = &Rt().CreateObject("Walker");
    m->GetTransform().SetPosition({0, -1, -4});
    cc = &m->AddComponent<engine::CharacterController>();
    cc->height = 2;
    cc->centre = {0, 1, 0};
  } else {
    m = &Box("Walker", {0, 0, -4}, {0.5f, 0.5f, 0.5f});
    rb = &Body(*m, 1.0f, GetParam() == Mover::Kinematic);
    rb->useGravity = false;
  }
  Listen(*m, mover);
  Steps(1);
  if (GetParam() == Mover::Dynamic) rb->SetVelocity({0, 0, 0.1f / kStep});
  for (int i = 0; i < 80; ++i) {
    if (cc) cc->Move({0, 0, 0.1f});
    if (GetParam() == Mover::Kinematic) m->GetTransform().Translate({0, 0, 0.1f});
    Steps(1);
    const float z = m->GetTransform().Position().z;
    if (z > -0.5f && z < 0.5f) {
      ASSERT_EQ(gate.lines, Lines{"enter Walker"}) << "inside at z " << z;
      ASSERT_EQ(mover.lines, Lines{"enter Gate"});
    }
  }
  EXPECT_GT(m->GetTransform().Position().z, 3.5f);
  EXPECT_EQ(gate.lines, (Lines{"enter Walker", "exit Walker"}));
  EXPECT_EQ(mover.lines, (Lines{"enter Gate", "exit Gate"}));
}

INSTANTIATE_TEST_SUITE_P(Movers, MoverTest,
                         ::testing::Values(Mover::Dynamic, Mover::Kinematic, Mover::Controller),
                         [](const auto& info) { return MoverName(info.param); });

TEST_F(TriggerTest, StaticCollidersInsideATriggerReportNothing) {
  Heard gate, wall;
  Listen(Box("Gate", {0, 0, 0}, {2, 2, 2}, true), gate);
  Listen(Box("Wall", {0, 0, 0}, {1, 1, 1}), wall);
  Listen(Box("OtherTrigger", {0.5f, 0, 0}, {1, 1, 1}, true), wall);
  Steps(10);
  EXPECT_TRUE(gate.lines.empty());
  EXPECT_TRUE(wall.lines.empty());
}

TEST_F(TriggerTest, IgnoredLayersNeitherTouchNorBlock) {
  Heard gate;
  Listen(Box("Gate", {0, 0, 0}, {2, 2, 2}, true, 2), gate);
  Box("Wall", {0, 0, 3}, {4, 4, 1}, false, 3);
  engine::SceneObject& walker = Rt().CreateObject("Walker");
  walker.SetLayer(1);
  walker.GetTransform().SetPosition({0, -1, -3});
  auto& cc = walker.AddComponent<engine::CharacterController>();
  cc.centre = {0, 1, 0};
  world.IgnoreLayerCollision(1, 2);
  world.IgnoreLayerCollision(1, 3);
  for (int i = 0; i < 80; ++i) {
    cc.Move({0, 0, 0.1f});
    Steps(1);
  }
  EXPECT_GT(walker.GetTransform().Position().z, 4.5f) << "walked through the wall";
  EXPECT_TRUE(gate.lines.empty());
  EXPECT_TRUE(world.GetIgnoreLayerCollision(2, 1));
  EXPECT_FALSE(world.GetIgnoreLayerCollision(2, 3));
}

enum class Removal { DestroyMover, DeactivateMover, DestroyTrigger, DisableTriggerCollider };

std::string RemovalName(Removal r) {
  const char* names[] = {"DestroyMover", "DeactivateMover", "DestroyTrigger",
                         "DisableTriggerCollider"};
  return names[static_cast<int>(r)];
}

class RemovalTest : public TriggerTest, public ::testing::WithParamInterface<Removal> {};

// An overlap ended by removing one side: the other side hears one exit, the removed side nothing.
TEST_P(RemovalTest, RemovingOneSideDuringAnOverlapExitsTheOtherOnce) {
  Heard gate, mover;
  engine::SceneObject& trigger = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  Listen(trigger, gate);
  engine::SceneObject& m = Box("Walker", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(m, 1.0f, true);
  Listen(m, mover);
  Steps(2);
  ASSERT_EQ(gate.enters, 1);
  ASSERT_EQ(mover.enters, 1);
  const bool moverGoes =
      GetParam() == Removal::DestroyMover || GetParam() == Removal::DeactivateMover;
  switch (GetParam()) {
    case Removal::DestroyMover:
      Rt().Destroy(m);
      break;
    case Removal::DeactivateMover:
      m.SetActive(false);
      break;
    case Removal::DestroyTrigger:
      Rt().Destroy(trigger);
      break;
    case Removal::DisableTriggerCollider:
      trigger.GetComponent<engine::BoxCollider>()->SetEnabled(false);
      break;
  }
  Steps(5);
  const Heard& stays = moverGoes ? gate : mover;
  const Heard& goes = moverGoes ? mover : gate;
  EXPECT_EQ(stays.enters, 1);
  EXPECT_EQ(stays.exits, 1);
  EXPECT_EQ(goes.exits, 0);
}

INSTANTIATE_TEST_SUITE_P(Removals, RemovalTest,
                         ::testing::Values(Removal::DestroyMover, Removal::DeactivateMover,
                                           Removal::DestroyTrigger,
                                           Removal::DisableTriggerCollider),
                         [](const auto& info) { return RemovalName(info.param); });

TEST_F(TriggerTest, ReactivatedColliderEntersAgain) {
  Heard gate;
  Listen(Box("Gate", {0, 0, 0}, {2, 2, 2}, true), gate);
  engine::SceneObject& m = Box("Walker", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(m, 1.0f, true);
  Steps(2);
  m.SetActive(false);
  Steps(2);
  m.SetActive(true);
  Steps(2);
  EXPECT_EQ(gate.lines, (Lines{"enter Walker", "exit Walker", "enter Walker"}));
}

// A mover at rest in a trigger (a kinematic body standing still, a dynamic one asleep on a floor)
// stays inside for as long as nothing changes, and whatever then takes the overlap away (either
// side moving, the trigger shrinking) ends it at once, and undoing it enters again. The moves
// leave a gap of 0.02, so the broadphase keeps the pair.
TEST_F(TriggerTest, RestingOverlapEndsWithWhicheverSideChanges) {
  enum class Change { MoveMover, MoveTrigger, ShrinkTrigger };
  for (bool kinematic : {true, false}) {
    for (Change change : {Change::MoveMover, Change::MoveTrigger, Change::ShrinkTrigger}) {
      SCOPED_TRACE(std::string(kinematic ? "kinematic " : "dynamic ") +
                   std::to_string(static_cast<int>(change)));
      Heard gate;
      engine::SceneObject& trigger = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
      Listen(trigger, gate);
      engine::SceneObject& floor = Box("Floor", {0, -0.75f, 0.8f}, {4, 1, 4});
      engine::SceneObject& m = Box("Walker", {0, 0, 0.8f}, {0.5f, 0.5f, 0.5f});
      const engine::RigidBody& body = Body(m, 1.0f, kinematic);
      Seconds(3);
      ASSERT_EQ(gate.lines, Lines{"enter Walker"});
      ASSERT_TRUE(kinematic || body.IsSleeping());
      auto apply = [&](bool undo) {
        const float sign = undo ? -1.0f : 1.0f;
        switch (change) {
          case Change::MoveMover:
            m.GetTransform().Translate({0, 0, sign * 0.47f});
            break;
          case Change::MoveTrigger:
            trigger.GetTransform().Translate({0, 0, sign * -0.47f});
            break;
          case Change::ShrinkTrigger:
            trigger.GetComponent<engine::BoxCollider>()->size = undo ? Vec3(2) : Vec3(1);
            break;
        }
      };
      apply(false);
      Steps(1);
      EXPECT_EQ(gate.lines, (Lines{"enter Walker", "exit Walker"}));
      Steps(10);
      apply(true);
      Steps(1);
      EXPECT_EQ(gate.lines, (Lines{"enter Walker", "exit Walker", "enter Walker"}));
      Rt().DestroyImmediate(m);
      Rt().DestroyImmediate(floor);
      Rt().DestroyImmediate(trigger);
      Steps(1);
    }
  }
}

// A static trigger turned every step (a spinning bar) sweeps over a body at rest: it enters as the
// bar comes round and exits as it turns away, and once it stops, queries find it where it stopped.
TEST_F(TriggerTest, ATriggerTurnedEveryStepEntersAndExitsAsItSweeps) {
  Heard bar;
  engine::SceneObject& trigger = Box("Bar", {0, 0, 0}, {4, 0.2f, 0.2f}, true);
  trigger.GetTransform().SetRotation(engine::EulerDegrees(0, 90, 0));
  Listen(trigger, bar);
  engine::SceneObject& post = Box("Post", {1.5f, 0, 0}, {0.2f, 0.2f, 0.2f});
  Body(post, 1.0f, true);
  Steps(10);
  ASSERT_TRUE(bar.lines.empty());
  for (int i = 1; i <= 18; ++i) {
    trigger.GetTransform().SetRotation(engine::EulerDegrees(0, 90.0f - 10.0f * i, 0));
    Steps(1);
    if (i == 9) {
      EXPECT_EQ(bar.lines, Lines{"enter Post"}) << "lined up with the post";
    }
  }
  EXPECT_EQ(bar.lines, (Lines{"enter Post", "exit Post"}));
  Steps(10);
  // Stopped at -90 degrees: along z again.
  EXPECT_TRUE(engine::Physics::CheckSphere({0, 0, 1.8f}, 0.05f));
  EXPECT_FALSE(engine::Physics::CheckSphere({1.8f, 0, 0.3f}, 0.05f));
}

// A callback that tears the mover down at once, in the middle of the step's deliveries.
TEST_F(TriggerTest, CallbacksMayDestroyWhatTheyTouch) {
  Heard first, second, mover;
  engine::SceneObject& a = Box("First", {0, 0, 0}, {2, 2, 2}, true);
  engine::SceneObject& b = Box("Second", {0, 0, 0.5f}, {2, 2, 2}, true);
  Listen(a, first).onEnter = [this](engine::Collider& other) {
    Rt().DestroyImmediate(other.Object());
  };
  Listen(b, second);
  engine::SceneObject& m = Box("Walker", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(m, 1.0f, true);
  Listen(m, mover);
  Steps(3);
  EXPECT_EQ(first.enters, 1);
  EXPECT_EQ(second.enters, second.exits) << "every enter the survivor heard was closed";
  EXPECT_LE(second.enters, 1);
  EXPECT_EQ(Rt().FindByName("Walker"), nullptr);
}

}  // namespace
}  // namespace physics_test
