#include "scenes/level_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/back_key.h"
#include "game/background_music.h"
#include "game/follow_target.h"
#include "game/game_ads_manager.h"
#include "game/level_audio_handler.h"
#include "game/level_handler.h"
#include "game/level_ui_handler.h"
#include "game/player_script.h"
#include "game/track_camera.h"
#include "game/track_tags.h"
#include "promo/entry_column.h"
#include "scenes/environment.h"
#include "scenes/runner_prefab.h"
#include "scenes/track_layout.h"
#include "scenes/track_prefabs.h"
#include "widgets/menu_widgets.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using namespace layout;

// From the runner: beside the track and a little ahead. Looking along -x, the run goes to the
// right.
constexpr Vec3 kCameraOffset{42.0f, 9.0f, 7.0f};
constexpr float kCameraLookAhead = 7.0f;
// The volume's front trails the runner by more than the longest plank, so nothing the runner
// still stands on is removed.
constexpr float kCleanUpBehind = kMaxPlankReach + 4.0f;

constexpr Vec4 kPanelColour{0.05f, 0.06f, 0.12f, 0.82f};
constexpr Vec4 kRetryColour{0.95f, 0.62f, 0.18f, 1};
constexpr Vec4 kExitColour{0.32f, 0.40f, 0.55f, 1};
constexpr Vec4 kContinueColour{0.22f, 0.68f, 0.36f, 1};
constexpr Vec4 kUsedColour{0.42f, 0.42f, 0.45f, 0.7f};  // a tint: the green turns a dull grey
constexpr Vec4 kSoftText{0.85f, 0.88f, 0.95f, 1};

// A button named after the operation it performs; every press clicks first.
engine::Button& LevelButton(engine::Runtime& rt, const char* name, SceneObject& parent,
                            Vec2 position, Vec2 size, Vec4 colour, const std::string& text,
                            LevelAudioHandler& audio) {
  SceneObject& object = ui::Panel(rt, name, parent, {0.5f, 0.5f}, position, size, colour);
  auto& button = object.AddComponent<engine::Button>();
  engine::Ref<LevelAudioHandler> click = &audio;
  button.onClick.AddPersistentListener([click] {
    if (click) click->ButtonClickSound();
  });
  ui::Label(rt, "Text", object, {0.5f, 0.5f}, {0, 0}, size, text, 58);
  return button;
}

// The level screen. Child 0 of the canvas is the game-over panel: the plank shows it too.
void BuildLevelScreen(engine::Runtime& rt, LevelHandler& level, engine::AudioSource& music) {
  SceneObject& canvas = ui::Canvas(rt, "LevelCanvas");
  canvas.GetTransformAs<engine::RectTransform>()->Stretch();

  SceneObject& gameOver =
      ui::Panel(rt, "GameOverMenu", canvas, {0.5f, 0.5f}, {0, 60}, {900, 1040}, kPanelColour);
  SceneObject& gamePlay = ui::Rect(rt, "GamePlayUI", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  gamePlay.GetTransformAs<engine::RectTransform>()->Stretch();

  SceneObject& screenObject = rt.CreateObject("LevelScreen");
  auto& audio = screenObject.AddComponent<LevelAudioHandler>();
  audio.audioSourceMusic = &music;
  auto& click = screenObject.AddComponent<engine::AudioSource>();
  click.clip = engine::synth::ButtonClick();
  click.volume = 0.8f;
  audio.audioSourceSound = &click;
  auto& screen = screenObject.AddComponent<LevelUIHandler>();
  screen.lh = &level;
  screen.gameOverUI = &gameOver;
  screen.gamePlayUI = &gamePlay;
  auto& continueOffer = screenObject.AddComponent<GameAdsManager>();
  engine::Ref<LevelUIHandler> ui = &screen;
  engine::Ref<GameAdsManager> ads = &continueOffer;

  ui::Label(rt, "GameOverTitle", gameOver, {0.5f, 0.5f}, {0, 410}, {840, 130}, "<b>Game Over</b>",
            96);
  ui::Label(rt, "ScoreCaption", gameOver, {0.5f, 0.5f}, {0, 300}, {840, 70}, "SCORE", 44,
            engine::TextAlign::Center, kSoftText);
  screen.currentScoreTMP =
      &ui::Label(rt, "GameOverScore", gameOver, {0.5f, 0.5f}, {0, 195}, {840, 150}, "0", 140);
  screen.bestScoreTxt = &ui::Label(rt, "BestScore", gameOver, {0.5f, 0.5f}, {0, 80}, {840, 80},
                                   "Best 0", 52, engine::TextAlign::Center, kSoftText);
  // The buttons stack top-down, so a hidden Continue leaves no hole between Retry and Menu.
  SceneObject& buttons =
      ui::Rect(rt, "GameOverButtons", gameOver, {0.5f, 0.5f}, {0, -220}, {560, 450});
  buttons.AddComponent<EntryColumn>().spacing = 30;
  LevelButton(rt, "RetryBtn", buttons, {0, -60}, {560, 130}, kRetryColour, "<b>Retry</b>", audio)
      .onClick.AddPersistentListener([ui] {
        if (ui) ui->RetryBtn();
      });
  engine::Button& continueButton =
      LevelButton(rt, "ShowRewardVideoAd", buttons, {0, -220}, {560, 130}, kContinueColour,
                  "<b>Continue</b> \u25B6", audio);
  // Used up, it must not pass for a working one: grey, with a label that says so.
  continueButton.disabledColor = kUsedColour;
  continueButton.onClick.AddPersistentListener([ads] {
    if (ads) ads->ShowRewardVideoAd();
  });
  continueOffer.rewardedVideoAdBtn = &continueButton.Object();
  continueOffer.continueLabel =
      continueButton.GetTransform().Child(0)->Object().GetComponent<engine::TextLabel>();
  LevelButton(rt, "ExitLevelBtn", buttons, {0, -380}, {560, 130}, kExitColour, "<b>Menu</b>", audio)
      .onClick.AddPersistentListener([ui] {
        if (ui) ui->ExitLevelBtn();
      });
  gameOver.SetActive(false);

  // Back leaves the level as its exit button does.
  screenObject.AddComponent<BackKey>().action = [ui] {
    if (ui) ui->ExitLevelBtn();
  };

  // Below the promotion bubble, which stays parked in the top-left corner for a run begun from
  // the menu: up beside it, a score of two digits or more ran under the picture.
  level.gameScoreTxt =
      &ui::Label(rt, "Score", gamePlay, {0.5f, 1.0f}, {0, -380}, {600, 200}, "0", 150);
  ui::AppleIcon(rt, gamePlay, {1.0f, 1.0f}, {-230, -95}, 90);
  level.appleCountTxt = &ui::Label(rt, "Apples", gamePlay, {1.0f, 1.0f}, {-110, -95}, {180, 90},
                                   "0", 64, engine::TextAlign::Left);

  SceneObject& instruction =
      ui::Rect(rt, "Instruction", gamePlay, {0.5f, 0.0f}, {0, 330}, {960, 200});
  instruction.tag = "Instruction";
  // A dim band keeps the white hint readable over a bright sky.
  auto& band = instruction.AddComponent<engine::Image>();
  band.color = {0.0f, 0.0f, 0.0f, 0.35f};
  band.raycastTarget = false;
  screen.instructionSet = &instruction;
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
  level.fruitTemplate = ApplePrefab();
  SceneObject& start =
      rt.Instantiate(StartPillar(env), {0, LevelHandler::kPillarHeight, kStartPillarZ},
                     engine::kIdentityRotation, &levelObject.GetTransform());
  level.pillars.emplace_back(&start);

  // The runner starts inside the starting pillar's arrival trigger, so it arrives at once.
  const float mountZ = kStartPillarZ + kStartPillarWidth * 0.5f - kPlankThickness;
  SceneObject& runner = rt.Instantiate(RunnerPrefab(), {0, kPillarTopWorld + 0.05f, mountZ - 1.2f},
                                       engine::kIdentityRotation);
  runner.GetComponent<PlayerScript>()->levelHandler = &levelObject;

  SceneObject& camera = rt.CreateObject("MainCamera");
  camera.tag = engine::Camera::kMainCameraTag;
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.fieldOfView = 52;
  cam.farClip = 900;
  camera.GetTransform().SetPosition(runner.GetTransform().Position() + kCameraOffset);
  cam.LookAt(camera.GetTransform().Position() - kCameraOffset + Vec3(0, 1.5f, kCameraLookAhead));
  auto& framing = camera.AddComponent<TrackCamera>();
  framing.level = &level;
  framing.runner = &runner;
  framing.pillarTop = kPillarTopWorld;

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
  auto& musicSource = music.AddComponent<engine::AudioSource>();
  musicSource.volume = 0.45f;
  music.AddComponent<BackgroundMusic>();

  BuildLevelScreen(rt, level, musicSource);
}

}  // namespace plankrun
