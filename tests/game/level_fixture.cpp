#include "tests/game/level_fixture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ads/ads_controller.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/level_ui_handler.h"
#include "scenes/register_scenes.h"
#include "scenes/services.h"

namespace plankrun {

LevelTest::LevelTest(bool withBot) {
  ResetRunStatics();
  auto script = std::make_unique<engine::ScriptedInputBackend>();
  script_ = script.get();
  // The bot polls before the input system, as in the game, so its touches land the same frame.
  if (withBot) bot_ = &Rt().AddSubsystem(std::make_unique<AutoplayBot>(Rt(), *script_, 1.0f, 1));
  InstallEngine(Rt(), false, std::move(script), setup_);
  ads_.emplace(Rt(), sdk::ads::AdFill::Fill, true);
  RegisterScenes(Rt());
  engine::Trace::SetListener(&LevelTest::OnTrace, this);
}

LevelTest::~LevelTest() {
  engine::Trace::SetListener(nullptr, nullptr);
  ads_.reset();
  ResetRunStatics();
}

// The run-wide statics outlive a level load, and so would outlive a test.
void LevelTest::ResetRunStatics() {
  LevelHandler::Instance.Reset();
  LevelUIHandler::Instance.Reset();
  LevelHandler::PlaceIt = false;
  LevelHandler::IsGameOver = false;
  LevelHandler::numberOfApple = 0;
  LevelHandler::retryCounts = 0;
  LevelHandler::respawn = false;
  PlayerScript::startRunning = false;
  PlankScript::increaseScore = false;
}

void LevelTest::OnTrace(void* self, const nlohmann::json& line) {
  auto& test = *static_cast<LevelTest*>(self);
  test.trace_.push_back(line);
  ++test.counts_[line.value("event", "")];
}

void LevelTest::LoadLevel(std::uint64_t seed, std::initializer_list<std::string_view> templates,
                          int buildIndex) {
  engine::Random::Global().Seed(seed);
  EnsureServices(Rt());  // as the app does when the game starts at a level
  ASSERT_TRUE(Rt().LoadSceneNow(buildIndex));
  if (templates.size() == 0) return;
  // The pillars are built on the first frame, so the list can still be narrowed here.
  auto& list = Level().pillarTemplates;
  std::erase_if(list, [&](const engine::Prefab& p) {
    return std::find(templates.begin(), templates.end(), p.name) == templates.end();
  });
  ASSERT_EQ(list.size(), templates.size()) << "unknown pillar template name";
}

bool LevelTest::Tap(std::string_view name) {
  engine::SceneObject* object = Rt().FindByName(name);
  if (!object) return false;
  auto* rect = object->GetTransformAs<engine::RectTransform>();
  if (!rect) return false;
  const auto corners = rect->GetWorldCorners();
  const engine::Vec2 centre((corners[0].x + corners[2].x) * 0.5f,
                            (corners[0].y + corners[2].y) * 0.5f);
  TouchDown(0, centre);
  Step();
  TouchUp(0, centre);
  Step();
  return true;
}

void LevelTest::LoadLevelWithVideoReady() {
  LoadLevel();
  ASSERT_TRUE(StepUntil([&] { return AdsController::Instance()->RewardVideoLoaded(); }, 200));
  ASSERT_TRUE(Rt().LoadSceneNow(kLevelIndex));
  StartRun();
}

void LevelTest::StartRun() {
  ASSERT_TRUE(StepUntil([&] { return ActivePlank() != nullptr; }, 30))
      << "the runner never arrived at the starting pillar";
}

LevelHandler& LevelTest::Level() {
  LevelHandler* level = LevelHandler::Instance.Get();
  EXPECT_NE(level, nullptr);
  return *level;
}

PlayerScript& LevelTest::Runner() {
  PlayerScript* runner = Rt().FindFirstActive<PlayerScript>();
  EXPECT_NE(runner, nullptr);
  return *runner;
}

PlankScript* LevelTest::ActivePlank() {
  LevelHandler* level = LevelHandler::Instance.Get();
  if (!level || !level->activePlank) return nullptr;
  return level->activePlank->GetComponent<PlankScript>();
}

float LevelTest::PlankLength() {
  return ActivePlank()->GetTransform().LocalScale().z;
}

float LevelTest::GrowthPerStep() {
  return Level().rate * Level().scalingSpeed;
}

float LevelTest::HingeZ() {
  return ActivePlank()->GetTransform().Position().z;
}

engine::SceneObject& LevelTest::TrackPillar(int i) {
  auto& pillars = Level().pillars;
  EXPECT_LT(static_cast<std::size_t>(i), pillars.size());
  EXPECT_TRUE(pillars[static_cast<std::size_t>(i)]);
  return *pillars[static_cast<std::size_t>(i)];
}

float LevelTest::PillarWidth(int i) {
  const auto* body = TrackPillar(i).GetComponent<engine::BoxCollider>();
  EXPECT_NE(body, nullptr);
  return body ? body->size.Get().z : 0.0f;
}

engine::SceneObject* LevelTest::FindTagged(engine::SceneObject& root, std::string_view tag) {
  if (root.CompareTag(tag)) return &root;
  for (engine::Transform* child : root.GetTransform().Children())
    if (engine::SceneObject* found = FindTagged(child->Object(), tag)) return found;
  return nullptr;
}

void LevelTest::TouchDown(int finger, engine::Vec2 at) {
  script_->Push(NextFrame(), engine::ScriptEvent::TouchDown(finger, at));
}

void LevelTest::TouchUp(int finger, engine::Vec2 at) {
  script_->Push(NextFrame(), engine::ScriptEvent::TouchUp(finger, at));
}

void LevelTest::KeyDown() {
  script_->Push(NextFrame(), engine::ScriptEvent::KeyDown(engine::Key::Space));
}

void LevelTest::KeyUp() {
  script_->Push(NextFrame(), engine::ScriptEvent::KeyUp(engine::Key::Space));
}

void LevelTest::HoldSteps(int steps) {
  TouchDown();
  Step(steps);
  TouchUp();
  Step();
}

int LevelTest::StepsToReach(float reach) {
  const float start = PlankLength();
  return std::max(1, static_cast<int>(std::lround((reach - start) / GrowthPerStep())));
}

void LevelTest::HoldToReach(float reach) {
  HoldSteps(StepsToReach(reach));
}

void LevelTest::WaitForOutcome(int settleFrames) {
  StepUntil([&] { return Count("plank_landed") > 0 || Level().RunEnded(); }, 300);
  Step(settleFrames);
}

bool LevelTest::CrossToNextPillar() {
  const int arrivals = Count("arrived");
  HoldToReach(PillarZ(1) - HingeZ());
  return StepUntil([&] { return Count("arrived") > arrivals || Level().RunEnded(); }, 400) &&
         !Level().RunEnded();
}

int LevelTest::Count(std::string_view name) {
  const auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

std::vector<nlohmann::json> LevelTest::Events(std::string_view name) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& line : trace_)
    if (line.value("event", "") == name) out.push_back(line);
  return out;
}

}  // namespace plankrun
