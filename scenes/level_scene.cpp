#include "scenes/level_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/background_music.h"
#include "game/follow_target.h"
#include "game/hide_after.h"
#include "game/level_handler.h"
#include "game/player_script.h"
#include "game/track_tags.h"
#include "scenes/environment.h"
#include "scenes/runner_prefab.h"
#include "scenes/services.h"
#include "scenes/track_layout.h"
#include "scenes/track_prefabs.h"
#include "scenes/ui_builder.h"

namespace plankrun {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using namespace layout;

// From the runner: beside the track and a little ahead. Looking along -x, the run goes to the right.
constexpr Vec3 kCameraOffset{42.0f, 9.0f, 7.0f};
constexpr float kCameraLookAhead = 7.0f;
// The volume's front trails the runner by more than the longest plank, so nothing the runner
// still stands on is removed.
constexpr float kCleanUpBehind = kMaxPlankReach + 4.0f;

// The level screen: child 0 of the canvas is the game-over menu the plank shows.
void BuildLevelScreen(engine::Runtime& rt, LevelHandler& level) {
  SceneObject& canvas = ui::Canvas(rt, "LevelCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();

  SceneObject& gameOver = ui::Panel(rt, "GameOverMenu", canvas, {0.5f, 0.5f}, {0, 120},
                                    {860, 520}, {0.05f, 0.06f, 0.12f, 0.78f});
  ui::Label(rt, "GameOverTitle", gameOver, {0.5f, 0.5f}, {0, 140}, {800, 140}, "<b>Game Over</b>",
            96);
  ui::Label(rt, "GameOverHint", gameOver, {0.5f, 0.5f}, {0, 20}, {800, 100},
            "The plank did not hold.", 48, engine::TextAlign::Center,
            {0.85f, 0.88f, 0.95f, 1});
  // Until the level screen arrives with its own buttons, a plain retry reloads the level.
  SceneObject& retry = ui::Panel(rt, "RetryButton", gameOver, {0.5f, 0.5f}, {0, -150},
                                 {420, 130}, {0.95f, 0.62f, 0.18f, 1});
  retry.AddComponent<engine::Button>().onClick.AddPersistentListener([&rt] {
    if (auto* audio = rt.GetSubsystem<engine::AudioSystem>())
      audio->Play(engine::synth::ButtonClick(), false, 0.8f);
    LevelHandler::Retry(rt);
  });
  ui::Label(rt, "RetryText", retry, {0.5f, 0.5f}, {0, 0}, {420, 130}, "<b>Retry</b>", 64);
  gameOver.SetActive(false);

  level.gameScoreTxt = &ui::Label(rt, "Score", canvas, {0.5f, 1.0f}, {0, -170}, {600, 200}, "0",
                                  150);
  // The apple counter's icon: a red apple with a green leaf, drawn with two glyphs.
  ui::Label(rt, "AppleIcon", canvas, {1.0f, 1.0f}, {-230, -95}, {90, 90},
            "<color=#e0302a>\u25CF</color>", 80);
  ui::Label(rt, "AppleLeaf", canvas, {1.0f, 1.0f}, {-214, -60}, {60, 60},
            "<color=#3fae3a>\u25C6</color>", 30);
  level.appleCountTxt = &ui::Label(rt, "Apples", canvas, {1.0f, 1.0f}, {-110, -95}, {180, 90},
                                   "0", 64, engine::TextAlign::Left);

  SceneObject& instruction = ui::Rect(rt, "Instruction", canvas, {0.5f, 0.0f}, {0, 330}, {960, 200});
  instruction.tag = "Instruction";
  instruction.AddComponent<HideAfter>();  // until the level screen takes this over
  ui::Label(rt, "InstructionText", instruction, {0.5f, 0.5f}, {0, 0}, {960, 200},
            "Hold to grow the plank\nlet go to drop it", 56, engine::TextAlign::Center,
            {1, 1, 1, 0.92f});
}

}  // namespace

void BuildLevelScene(engine::Runtime& rt, int envIndex) {
  const Environment& env = GetEnvironment(envIndex);
  ApplyTrackPhysics();
  BuildEnvironmentLook(rt, env);

  SceneObject& levelObject = rt.CreateObject("LevelHandler");
  auto& level = levelObject.AddComponent<LevelHandler>();
  level.pillarTemplates = PillarTemplates(env);
  level.pillarAddDist = kStartPillarZ;
  level.scalingSpeed = kScalingSpeed;
  level.rate = kRate;
  level.fruitTemplate = ApplePrefab();
  SceneObject& start = rt.Instantiate(StartPillar(env), {0, -5.0f, kStartPillarZ},
                                      engine::kIdentityRotation, &levelObject.GetTransform());
  level.pillars.emplace_back(&start);

  // The runner starts inside the starting pillar's arrival trigger, so it arrives at once.
  const float mountZ = kStartPillarZ + kStartPillarWidth * 0.5f - kPlankThickness;
  SceneObject& runner =
      rt.Instantiate(RunnerPrefab(), {0, kPillarTopWorld + 0.05f, mountZ - 1.2f},
                     engine::kIdentityRotation);
  runner.GetComponent<PlayerScript>()->levelHandler = &levelObject;

  SceneObject& camera = rt.CreateObject("MainCamera");
  camera.tag = engine::Camera::kMainCameraTag;
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.fieldOfView = 52;
  cam.farClip = 900;
  camera.GetTransform().SetPosition(runner.GetTransform().Position() + kCameraOffset);
  cam.LookAt(camera.GetTransform().Position() - kCameraOffset +
             Vec3(0, 1.5f, kCameraLookAhead));
  auto& follow = camera.AddComponent<FollowTarget>();
  follow.target = &runner;
  follow.offset = kCameraOffset;
  follow.smoothing = 4.0f;

  SceneObject& scenery = rt.Instantiate(env.scenery);
  auto& sceneryFollow = scenery.AddComponent<FollowTarget>();
  sceneryFollow.target = &camera;

  SceneObject& ambient = rt.Instantiate(env.ambientEffect);
  ambient.GetTransform().SetPosition(runner.GetTransform().Position() + Vec3(0, 4, 15));
  auto& ambientFollow = ambient.AddComponent<FollowTarget>();
  ambientFollow.target = &runner;
  ambientFollow.offset = {0, 4, 15};

  // Removes what the run has left behind: pillars once the track has dropped them, let-go planks
  // and broken halves.
  SceneObject& cleanUp = rt.CreateObject("CleanUpVolume");
  cleanUp.tag = kObjectDestroyerTag;
  cleanUp.SetLayer(kLayerTrackTrigger);
  auto& volume = cleanUp.AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = {40.0f, 400.0f, 20.0f};
  volume.centre = {0, 0, -10.0f};
  cleanUp.AddComponent<engine::RigidBody>().isKinematic = true;
  auto& trail = cleanUp.AddComponent<FollowTarget>();
  trail.target = &runner;
  trail.offset = {0, 0, -kCleanUpBehind};
  cleanUp.GetTransform().SetPosition(runner.GetTransform().Position() +
                                     Vec3(0, 0, -kCleanUpBehind));

  SceneObject& music = rt.CreateObject("LevelMusic");
  music.AddComponent<engine::AudioSource>().volume = 0.45f;
  music.AddComponent<BackgroundMusic>();

  // Until the services outlive scene loads, every level scene holds its own.
  BuildServices(rt);
  BuildLevelScreen(rt, level);
}

}  // namespace plankrun
