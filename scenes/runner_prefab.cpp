#include "scenes/runner_prefab.h"

#include <cmath>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/runtime.h"
#include "engine/physics/character_controller.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "game/player_script.h"
#include "game/track_tags.h"
#include "scenes/track_layout.h"

namespace plankrun {
namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

constexpr float kTwoPi = 6.2831853f;

// The runner is small on screen: a dozen sides per limb look round and cost little to draw.
engine::MeshPtr LimbMesh(float radius, float height) {
  return engine::Mesh::Capsule(radius, height, 12, 4);
}

enum Limb { kTorso, kHead, kArmLeft, kArmRight, kLegLeft, kLegRight };

SceneObject& Part(Runtime& rt, const char* name, SceneObject& parent, Vec3 at, engine::MeshPtr mesh,
                  Vec3 meshOffset, Vec4 colour) {
  SceneObject& pivot = rt.CreateObject(name, &parent.GetTransform());
  pivot.GetTransform().SetLocalPosition(at);
  SceneObject& look = rt.CreateObject("Look", &pivot.GetTransform());
  look.GetTransform().SetLocalPosition(meshOffset);
  auto& r = look.AddComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material.baseColour = colour;
  r.material.specular = 0.35f;
  return pivot;
}

engine::Transform& LimbOf(SceneObject& root, Limb limb) {
  return *root.GetTransform().Child(0)->Child(limb);
}

// Swings arms and legs about the hips and shoulders; `phase` 0..1 is one stride. The limbs are
// only seen: a game that draws nothing leaves them be.
void Pose(SceneObject& root, float legSwing, float armSwing, float lean, float bob) {
  if (!engine::Renderer::LooksUpdated(root.GetRuntime())) return;
  LimbOf(root, kLegLeft).SetLocalRotation(engine::EulerDegrees(legSwing, 0, 0));
  LimbOf(root, kLegRight).SetLocalRotation(engine::EulerDegrees(-legSwing, 0, 0));
  LimbOf(root, kArmLeft).SetLocalRotation(engine::EulerDegrees(-armSwing, 0, 0));
  LimbOf(root, kArmRight).SetLocalRotation(engine::EulerDegrees(armSwing, 0, 0));
  engine::Transform& model = *root.GetTransform().Child(0);
  model.SetLocalRotation(engine::EulerDegrees(lean, 0, 0));
  model.SetLocalPosition({0, bob, 0});
}

std::shared_ptr<engine::AnimatorController> RunnerController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddBool("Run");
  c->AddBool("Jump");
  engine::AnimationClip idle{"Idle",
                             2.0f,
                             true,
                             [](SceneObject& root, float t) {
                               const float breath = std::sin(t / 2.0f * kTwoPi);
                               Pose(root, 0, 4 + 3 * breath, 0, 0.02f * breath);
                             },
                             {}};
  engine::AnimationClip run{"Run",
                            0.5f,
                            true,
                            [](SceneObject& root, float t) {
                              const float s = std::sin(t / 0.5f * kTwoPi);
                              Pose(root, 40 * s, 45 * s, 12,
                                   0.08f * std::fabs(std::cos(t / 0.5f * kTwoPi)));
                            },
                            {}};
  engine::AnimationClip jump{"Jump",
                             0.4f,
                             false,
                             [](SceneObject& root, float t) {
                               const float k = std::sin(std::fmin(t / 0.4f, 1.0f) * 3.14159f);
                               Pose(root, 50 * k, -120 * k, -8 * k, 0.6f * k);
                             },
                             {}};
  c->AddState("Idle", idle);
  c->AddState("Run", run);
  c->AddState("Jump", jump);
  c->SetDefaultState("Idle");
  c->AddTransition("Idle", "Run").IfBool("Run", true);
  c->AddTransition("Run", "Idle").IfBool("Run", false);
  c->AddTransition("Idle", "Jump").IfBool("Jump", true);
  c->AddTransition("Run", "Jump").IfBool("Jump", true);
  c->AddTransition("Jump", "Run").IfBool("Jump", false).IfBool("Run", true);
  c->AddTransition("Jump", "Idle").IfBool("Jump", false).IfBool("Run", false);
  return c;
}

}  // namespace

engine::Prefab RunnerPrefab() {
  return {
      "Runner", [](Runtime& rt) -> SceneObject& {
        using namespace layout;
        SceneObject& runner = rt.CreateObject("Runner");
        runner.tag = kPlayerTag;
        runner.SetLayer(kLayerRunner);
        auto& cc = runner.AddComponent<engine::CharacterController>();
        cc.radius = 0.4f;
        cc.height = 2.4f;
        cc.centre = {0, 1.2f, 0};

        SceneObject& model = rt.CreateObject("Model", &runner.GetTransform());
        const Vec4 shirt{0.95f, 0.45f, 0.15f, 1}, skin{0.98f, 0.80f, 0.65f, 1},
            trousers{0.18f, 0.22f, 0.38f, 1};
        Part(rt, "Torso", model, {0, 1.45f, 0}, LimbMesh(0.32f, 1.0f), {0, 0, 0}, shirt);
        Part(rt, "Head", model, {0, 2.2f, 0}, engine::Mesh::Sphere(0.27f, 14, 10), {0, 0, 0}, skin);
        Part(rt, "ArmLeft", model, {-0.42f, 1.8f, 0}, LimbMesh(0.1f, 0.75f), {0, -0.33f, 0}, shirt);
        Part(rt, "ArmRight", model, {0.42f, 1.8f, 0}, LimbMesh(0.1f, 0.75f), {0, -0.33f, 0}, shirt);
        Part(rt, "LegLeft", model, {-0.16f, 0.95f, 0}, LimbMesh(0.13f, 0.95f), {0, -0.47f, 0},
             trousers);
        Part(rt, "LegRight", model, {0.16f, 0.95f, 0}, LimbMesh(0.13f, 0.95f), {0, -0.47f, 0},
             trousers);

        SceneObject& feet = rt.CreateObject("GroundCheck", &runner.GetTransform());
        auto& animator = runner.AddComponent<engine::Animator>();
        animator.SetController(RunnerController());

        auto& player = runner.AddComponent<PlayerScript>();
        player.groundCheck = &feet.GetTransform();
        player.groundMask = (1u << kLayerPillar) | (1u << kLayerPlank);
        return runner;
      }};
}

}  // namespace plankrun
