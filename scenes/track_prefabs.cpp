#include "scenes/track_prefabs.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/apple_handler.h"
#include "game/object_destroyer.h"
#include "game/pillars_handler.h"
#include "game/plank_drop.h"
#include "game/plank_script.h"
#include "game/spike_script.h"
#include "game/spike_sink.h"
#include "scenes/mesh_parts.h"
#include "scenes/track_layout.h"

namespace plankrun {
namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using namespace layout;

constexpr float kTopSlabThickness = 0.3f;
constexpr float kPlankLookLift = 0.1f;  // of the plank's thickness: 0.025 units above its collider

SceneObject& Child(Runtime& rt, const char* name, SceneObject& parent, Vec3 local = Vec3(0.0f)) {
  SceneObject& o = rt.CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(local);
  return o;
}

void AddMesh(SceneObject& o, engine::MeshPtr mesh, Vec4 colour, Vec3 emissive = Vec3(0.0f)) {
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material.baseColour = colour;
  r.material.emissive = emissive;
}

engine::BoxCollider& AddTriggerBox(SceneObject& o, Vec3 size, Vec3 centre = Vec3(0.0f)) {
  auto& c = o.AddComponent<engine::BoxCollider>();
  c.size = size;
  c.centre = centre;
  c.isTrigger = true;
  o.SetLayer(kLayerTrackTrigger);
  return c;
}

// A one-shot burst that waits to be played: the arrival sparkle, a spike's sparks, an apple's pop.
struct BurstLook {
  int count;
  float lifetime, speed, speedRandomness;
  Vec4 startColour, endColour;
  float startSize, endSize;
  Vec3 gravity{0.0f};
};

engine::ParticleEffect& AddBurst(SceneObject& o, const BurstLook& look) {
  auto& burst = o.AddComponent<engine::ParticleEffect>();
  burst.playOnAwake = false;
  burst.looping = false;
  burst.emissionRate = 0;
  burst.bursts = {{0.0f, look.count}};
  burst.startLifetime = look.lifetime;
  burst.startSpeed = look.speed;
  burst.speedRandomness = look.speedRandomness;
  burst.startColour = look.startColour;
  burst.endColour = look.endColour;
  burst.startSize = look.startSize;
  burst.endSize = look.endSize;
  burst.gravity = look.gravity;
  burst.additive = true;
  return burst;
}

enum class PillarKind { Plain, Bonus, Spike };

// A pillar template's meshes, built once with the template and shared by every pillar it makes:
// building them per pillar made each arrival's frame several times slower than the others.
struct PillarMeshes {
  engine::MeshPtr box;  // unit box: the plank's look and its halves
  engine::MeshPtr ring;
  engine::MeshPtr look;
  engine::MeshPtr bonus;  // bonus pillars only
  engine::MeshPtr spike;  // spike pillars only
};

// Half of a broken plank: hidden under the plank until a spike breaks it.
SceneObject& PlankHalf(Runtime& rt, SceneObject& plank, const char* name, float from,
                       const engine::MeshPtr& box, Vec4 colour) {
  SceneObject& half = Child(rt, name, plank, {0, -0.5f, from + 0.25f});
  half.GetTransform().SetLocalScale({1, 1, 0.5f});
  AddMesh(half, box, colour * Vec4(0.85f, 0.85f, 0.85f, 1));
  auto& body = half.AddComponent<engine::RigidBody>();
  body.mass = kPlankMass * 0.5f;
  half.AddComponent<engine::BoxCollider>();
  half.AddComponent<ObjectDestroyer>();
  half.SetLayer(kLayerPillar);
  half.SetActive(false);
  return half;
}

// The plank mount at the front edge of the top: the plank, standing up, and the arrival trigger
// where the runner stops, a little behind the plank.
void BuildMount(Runtime& rt, SceneObject& pillar, float width, const PillarMeshes& meshes,
                const Environment& env) {
  SceneObject& mount =
      Child(rt, "PlankMount", pillar, {0, kPillarTopLocal, width * 0.5f - kPlankThickness});

  SceneObject& plank = Child(rt, "Plank", mount);
  Transform& pt = plank.GetTransform();
  pt.SetLocalRotation(
      engine::EulerDegrees(-90 + kPlankLean, 0, 0));  // local z up: it grows upwards
  pt.SetLocalScale({kPlankWidth, kPlankThickness, kPlankStartLength});
  plank.SetLayer(kLayerPlank);
  // Everything hangs below the hinge line (towards the front while it stands), so the plank
  // tips forward and lies flush with the pillar tops.
  // The look stands a hair above the collider: a plank lying flush would share its top face with
  // the pillar tops and flicker where the two overlap.
  SceneObject& body = Child(rt, "PlankBody", plank, {0, -0.5f + kPlankLookLift * 0.5f, 0.5f});
  body.GetTransform().SetLocalScale({1, 1 + kPlankLookLift, 1});
  AddMesh(body, meshes.box, env.plankColour);
  body.SetActive(false);
  SceneObject& half1 = PlankHalf(rt, plank, "PlankHalf1", 0.0f, meshes.box, env.plankColour);
  SceneObject& half2 = PlankHalf(rt, plank, "PlankHalf2", 0.5f, meshes.box, env.plankColour);

  auto& rb = plank.AddComponent<engine::RigidBody>();
  rb.mass = kPlankMass;
  rb.isKinematic = true;
  auto& collider = plank.AddComponent<engine::BoxCollider>();
  collider.centre = {0, -0.5f, 0.5f};
  auto& hinge = plank.AddComponent<engine::HingeJoint>();
  hinge.axis = {1, 0, 0};
  hinge.useLimits = true;
  hinge.limits.min = 0;
  hinge.limits.max = kPlankRestAngle;
  auto& script = plank.AddComponent<PlankScript>();
  script.originalPlank = &body;
  script.plank_1 = &half1;
  script.plank_2 = &half2;
  script.plankForce = kPlankForce;
  plank.AddComponent<ObjectDestroyer>();
  plank.AddComponent<PlankDrop>().dropLayer = kLayerDebris;

  SceneObject& arrival = Child(rt, "ArrivalTrigger", mount, {0, 1.2f, -1.2f});
  arrival.tag = "Trigger";
  AddTriggerBox(arrival, {3.0f, 2.4f, 0.4f});
}

// Arrival decoration: the effect played when the runner arrives, and the hazards that guard the
// landing from an overshooting plank. All of it goes when the runner arrives, which frees the
// way for this pillar's own plank.
void BuildDecoration(Runtime& rt, SceneObject& pillar, float width, const PillarMeshes& meshes,
                     const Environment& env) {
  SceneObject& decoration = Child(rt, "ArrivalDecoration", pillar, {0, kPillarTopLocal, 0});
  SceneObject& effectObject = Child(rt, "ArrivalEffect", decoration, {0, 0.3f, 0});
  auto& effect =
      AddBurst(effectObject, {40, 1.2f, 5.0f, 0.6f, env.accentColour,
                              Vec4(Vec3(env.accentColour), 0.0f), 0.35f, 0.05f, Vec3(0, -6, 0)});
  effect.duration = 0.3f;
  effect.shape = engine::EmitterShape::Cone;
  effect.coneAngle = 40;
  effectObject.GetTransform().SetLocalRotation(engine::EulerDegrees(-90, 0, 0));
  effect.additive = true;

  // A ring marking the pillar still to be reached.
  SceneObject& ring = Child(rt, "TargetRing", decoration, {0, 0.02f, 0});
  AddMesh(ring, meshes.ring, env.accentColour, Vec3(env.accentColour) * 0.6f);

  const float front = width * 0.5f;
  SceneObject& overshoot = Child(rt, "OvershootTrigger", decoration, {0, 0, front + 0.8f});
  overshoot.tag = "GameOverTrigger";
  AddTriggerBox(overshoot, {3.0f, kMaxPlankReach + 2.0f, 1.0f}, {0, kMaxPlankReach * 0.5f, 0});
  SceneObject& stop = Child(rt, "PlankStop", decoration, {0, 0, front + 2.3f});
  auto& wall = stop.AddComponent<engine::BoxCollider>();
  wall.size = {3.0f, kMaxPlankReach + 2.0f, 2.0f};
  wall.centre = {0, kMaxPlankReach * 0.5f, 0};
  stop.SetLayer(kLayerPlankStop);
}

std::shared_ptr<const PillarMeshes> MakePillarMeshes(float width, PillarKind kind,
                                                     const Environment& env) {
  auto meshes = std::make_shared<PillarMeshes>();
  meshes->box = engine::Mesh::Box();
  meshes->ring = engine::Mesh::Torus(width * 0.3f, 0.06f, 40, 6);
  // The body stops inside the top slab, so the slab's top is the only face at the top.
  const float bodyCentre = kPillarTopLocal - kPillarDepth * 0.5f;
  engine::Mesh::Part parts[] = {
      PartAt(engine::Mesh::Box({width, kPillarDepth - kTopSlabThickness, width}),
             Vec3(0, bodyCentre - kTopSlabThickness * 0.5f, 0), engine::kIdentityRotation,
             Vec3(1.0f), env.pillarColour),
      PartAt(engine::Mesh::Box({width + 0.1f, kTopSlabThickness, width + 0.1f}),
             Vec3(0, kPillarTopLocal - kTopSlabThickness * 0.5f, 0), engine::kIdentityRotation,
             Vec3(1.0f), env.pillarTopColour),
  };
  meshes->look = engine::Mesh::Merge(parts);
  if (kind == PillarKind::Bonus) meshes->bonus = engine::Mesh::Sphere(0.3f);
  if (kind == PillarKind::Spike) {
    engine::Mesh::Part blades[] = {
        PartAt(engine::Mesh::Cone(0.45f, 2.2f), Vec3(0, 1.1f, 0), engine::kIdentityRotation,
               Vec3(1.0f), env.spikeColour),
        PartAt(engine::Mesh::Box({1.8f, 0.12f, 0.12f}), Vec3(0, 0.9f, 0), engine::kIdentityRotation,
               Vec3(1.0f), Vec4(0.8f, 0.15f, 0.1f, 1)),
        PartAt(engine::Mesh::Box({0.12f, 0.12f, 1.8f}), Vec3(0, 0.9f, 0), engine::kIdentityRotation,
               Vec3(1.0f), Vec4(0.8f, 0.15f, 0.1f, 1)),
    };
    meshes->spike = engine::Mesh::Merge(blades);
  }
  return meshes;
}

SceneObject& BuildPillar(Runtime& rt, float width, PillarKind kind, const PillarMeshes& meshes,
                         const Environment& env) {
  SceneObject& pillar = rt.CreateObject("Pillar");
  pillar.SetLayer(kLayerPillar);
  auto& handler = pillar.AddComponent<PillarsHandler>();
  (void)handler;
  const float bodyCentre = kPillarTopLocal - kPillarDepth * 0.5f;
  auto& solid = pillar.AddComponent<engine::BoxCollider>();
  solid.size = {width, kPillarDepth, width};
  solid.centre = {0, bodyCentre, 0};

  BuildMount(rt, pillar, width, meshes, env);
  BuildDecoration(rt, pillar, width, meshes, env);

  SceneObject& look = Child(rt, "PillarLook", pillar);
  AddMesh(look, meshes.look, Vec4(1.0f));
  look.GetComponent<engine::MeshRenderer>()->material.vertexColours = true;

  // The landing: a plank lying flat anywhere over the top, short of this pillar's own plank.
  const float supportDepth = width - kPlankThickness - 0.3f;
  SceneObject& support = Child(rt, "PlankSupportPoint", pillar,
                               {0, kPillarTopLocal - 0.2f, -width * 0.5f + supportDepth * 0.5f});
  support.tag = "PlankSupportPoint";
  AddTriggerBox(support, {2.0f, 0.7f, supportDepth});

  if (kind == PillarKind::Bonus) {
    SceneObject& sphere = Child(rt, "BonusSphere", pillar, {0, kPillarTopLocal + 0.2f, 0});
    sphere.tag = "PlusPointSphere";
    AddMesh(sphere, meshes.bonus, env.accentColour, Vec3(env.accentColour));
    auto& c = sphere.AddComponent<engine::SphereCollider>();
    c.radius = 0.5f;
    c.isTrigger = true;
    sphere.SetLayer(kLayerTrackTrigger);
  }
  if (kind == PillarKind::Spike) {
    SceneObject& spike = Child(rt, "Spike", pillar, {0, kPillarTopLocal, width * 0.2f});
    spike.tag = "GameOverSpike";
    AddMesh(spike, meshes.spike, Vec4(1.0f));
    spike.GetComponent<engine::MeshRenderer>()->material.vertexColours = true;
    spike.AddComponent<SpikeScript>().rotateSpeed = 120;
    spike.AddComponent<SpikeSink>();
    AddTriggerBox(spike, {1.0f, 2.2f, 1.0f}, {0, 1.1f, 0});
    SceneObject& sparks = Child(rt, "SpikeSparks", spike, {0, 1.0f, 0});
    AddBurst(sparks, {60,
                      0.8f,
                      7.0f,
                      0.7f,
                      {1.0f, 0.7f, 0.2f, 1},
                      {1.0f, 0.2f, 0.1f, 0},
                      0.25f,
                      0.02f,
                      Vec3(0, -9, 0)})
        .shape = engine::EmitterShape::Sphere;
  }
  return pillar;
}

engine::Prefab PillarPrefab(const char* name, float width, PillarKind kind,
                            const Environment& env) {
  std::shared_ptr<const PillarMeshes> meshes = MakePillarMeshes(width, kind, env);
  return {name, [width, kind, meshes, &env](Runtime& rt) -> SceneObject& {
            return BuildPillar(rt, width, kind, *meshes, env);
          }};
}

}  // namespace

std::vector<engine::Prefab> PillarTemplates(const Environment& env) {
  return {
      PillarPrefab("PillarWide", 6.0f, PillarKind::Plain, env),
      PillarPrefab("PillarMedium", 4.5f, PillarKind::Plain, env),
      PillarPrefab("PillarNarrow", 3.0f, PillarKind::Plain, env),
      PillarPrefab("PillarBonus", 4.0f, PillarKind::Bonus, env),
      PillarPrefab("PillarSpike", 6.0f, PillarKind::Spike, env),
  };
}

engine::Prefab StartPillar(const Environment& env) {
  return {"StartPillar", [&env](Runtime& rt) -> SceneObject& {
            SceneObject& p =
                BuildPillar(rt, kStartPillarWidth, PillarKind::Plain,
                            *MakePillarMeshes(kStartPillarWidth, PillarKind::Plain, env), env);
            p.GetComponent<PillarsHandler>()->pillarId = 0;
            return p;
          }};
}

engine::Prefab ApplePrefab() {
  // Built once and shared by every apple, like a pillar template's meshes.
  engine::Mesh::Part parts[] = {
      PartAt(engine::Mesh::Sphere(0.45f, 18, 12), Vec3(0), engine::kIdentityRotation, Vec3(1.0f),
             Vec4(0.85f, 0.12f, 0.1f, 1)),
      PartAt(engine::Mesh::Cylinder(0.04f, 0.3f), Vec3(0, 0.5f, 0), engine::kIdentityRotation,
             Vec3(1.0f), Vec4(0.35f, 0.22f, 0.1f, 1)),
      PartAt(engine::Mesh::Sphere(0.12f), Vec3(0.12f, 0.55f, 0), engine::EulerDegrees(0, 0, -30),
             Vec3(1.6f, 0.5f, 1.0f), Vec4(0.25f, 0.65f, 0.2f, 1)),
  };
  engine::MeshPtr mesh = engine::Mesh::Merge(parts);
  return {"Apple", [mesh](Runtime& rt) -> SceneObject& {
            SceneObject& apple = rt.CreateObject("Apple");
            apple.SetLayer(kLayerTrackTrigger);
            auto& c = apple.AddComponent<engine::SphereCollider>();
            c.radius = 0.7f;
            c.isTrigger = true;
            SceneObject& body = Child(rt, "AppleBody", apple);
            AddMesh(body, mesh, Vec4(1.0f));
            body.GetComponent<engine::MeshRenderer>()->material.vertexColours = true;
            body.AddComponent<SpikeScript>().rotateSpeed = 60;  // a slow spin catches the eye
            SceneObject& burstObject = Child(rt, "AppleBurst", apple);
            auto& burst = AddBurst(
                burstObject,
                {30, 0.7f, 4.0f, 0.0f, {1.0f, 0.85f, 0.3f, 1}, {1.0f, 0.3f, 0.2f, 0}, 0.3f, 0.02f});
            burst.shape = engine::EmitterShape::Sphere;
            auto& handler = apple.AddComponent<AppleHandler>();
            handler.appleBurst = &burst;
            handler.appleMesh = &body;
            return apple;
          }};
}

void ApplyTrackPhysics() {
  using engine::Physics;
  Physics::SetGravity({0, -kGravity, 0});
  for (int layer = 0; layer < 32; ++layer) {
    Physics::IgnoreLayerCollision(
        kLayerPlank, layer,
        layer != kLayerRunner && layer != kLayerPlankStop && layer != kLayerTrackTrigger);
    Physics::IgnoreLayerCollision(kLayerPlankStop, layer, layer != kLayerPlank);
    Physics::IgnoreLayerCollision(kLayerDebris, layer, true);
  }
}

}  // namespace plankrun
