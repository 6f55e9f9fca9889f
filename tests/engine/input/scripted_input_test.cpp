#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/scripted_input_backend.h"
#include "tests/engine/input/input_describe.h"
#include "tests/support/headless.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::Key;
using engine::ScriptedInputBackend;
using engine::Vec2;
using input_test::Describe;

class ScriptedInputTest : public testing_support::HeadlessTest {
 protected:
  ScriptedInputTest() {
    auto owned = std::make_unique<ScriptedInputBackend>();
    script = owned.get();
    input = &Rt().AddSubsystem(std::make_unique<InputSystem>(std::move(owned)));
  }
  // What the game saw on each of the next n frames.
  std::vector<std::string> Replay(int n) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      RunFrames(1);
      seen.push_back(Describe(input->State()));
    }
    return seen;
  }

  ScriptedInputBackend* script;
  InputSystem* input;
};

struct ReplayCase {
  const char* name;
  const char* script;
  std::vector<std::string> frames;  // what the game sees, from frame 1
};

const ReplayCase kReplayCases[] = {
    {"HoldMoveLift",
     "2 touch-down 0 100 200\n4 touch-move 0 110 220\n6 touch-up 0 120 230\n",
     {"", "t0 Began 100,200 | ptr-down ptr-held", "t0 Stationary 100,200 | ptr-held",
      "t0 Moved 110,220 d10,20 | ptr-held", "t0 Stationary 110,220 | ptr-held",
      "t0 Ended 120,230 d10,10 | ptr-up", ""}},
    {"ClickIsPressThenReleaseNextFrame",
     "3 click 540 960",
     {"", "", "t0 Began 540,960 | ptr-down ptr-held", "t0 Ended 540,960 | ptr-up", ""}},
    {"KeysCommentsBlankLinesCrlf",
     "# a header\r\n\r\n1 key-down space   # jump\r\n2 key-up space\n  3\tkey-down escape\n",
     {"space-down space-held", "space-up", "escape-down escape-held", "escape-held"}},
    {"SecondFingerIsNotThePointer",
     "1 touch-down 0 10 10\n1 touch-down 1 50 60\n2 touch-up 1 50 60\n",
     {"t0 Began 10,10 | t1 Began 50,60 | ptr-down ptr-held",
      "t0 Stationary 10,10 | t1 Ended 50,60 | ptr-held", "t0 Stationary 10,10 | ptr-held"}},
    {"DownAndUpOnOneFrameShowBoth",
     "1 touch-down 0 5 5\n1 touch-up 0 5 5\n1 key-down up\n1 key-up up\n",
     {"t0 Began 5,5 | ptr-down ptr-held | up-down up-held", "t0 Ended 5,5 | ptr-up | up-up", ""}},
    {"LiftThenNewTouchOnSameFrame",
     "1 touch-down 0 1 1\n2 touch-up 0 2 2\n2 touch-down 0 3 3\n",
     {"t0 Began 1,1 | ptr-down ptr-held", "t0 Ended 2,2 d1,1 | ptr-up",
      "t0 Began 3,3 | ptr-down ptr-held"}},
    {"LinesOutOfFrameOrderPlayByFrameEqualFramesInFileOrder",
     "2 touch-up 0 2 2\n1 touch-down 0 1 1\n2 touch-down 0 3 3\n",
     {"t0 Began 1,1 | ptr-down ptr-held", "t0 Ended 2,2 d1,1 | ptr-up",
      "t0 Began 3,3 | ptr-down ptr-held"}},
    {"CancelEndsTheTouchAsCanceled",
     "1 touch-down 0 5 5\n2 touch-move 0 6 6\n3 touch-cancel 0\n4 touch-down 0 7 7\n",
     {"t0 Began 5,5 | ptr-down ptr-held", "t0 Moved 6,6 d1,1 | ptr-held",
      "t0 Canceled 6,6 | ptr-up", "t0 Began 7,7 | ptr-down ptr-held"}},
};

class ScriptReplayTest : public ScriptedInputTest,
                         public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ScriptReplayTest, ReplaysFrameByFrame) {
  const ReplayCase& c = GetParam();
  EXPECT_TRUE(script->LoadText(c.script));
  EXPECT_EQ(Replay(static_cast<int>(c.frames.size())), c.frames);
  EXPECT_TRUE(log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptReplayTest, ::testing::ValuesIn(kReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedInputTest, PointerKeepsItsLastPositionAfterALift) {
  ASSERT_TRUE(script->LoadText("1 click 300 400\n4 touch-down 1 9 9\n"));
  RunFrames(4);
  EXPECT_FALSE(Input::GetPointer());  // touch 1 alone is not the pointer
  EXPECT_EQ(Input::PointerPosition(), Vec2(300, 400));
}

TEST_F(ScriptedInputTest, BadLinesAreSkippedWithTheirLineNumber) {
  struct Bad {
    const char* line;
    const char* reason;
  };
  const Bad bad[] = {
      {"abc click 1 2", "bad frame"},
      {"0 click 1 2", "bad frame"},
      {"5", "missing action"},
      {"5 jump", "unknown action 'jump'"},
      {"5 touch-down 0 1", "takes 3 arguments"},
      {"5 click 1 2 3", "takes 2 arguments"},
      {"5 key-down shift", "unknown key 'shift'"},
      {"5 touch-down 10 1 2", "bad touch id"},
      {"5 touch-down -1 1 2", "bad touch id"},
      {"5 click nan 2", "bad position"},
      {"5 click 1 2x", "bad position"},
      {"5 touch-cancel 10", "bad touch id"},
      {"5 touch-cancel", "takes 1 arguments"},
      {"5 app sleep", "unknown app event 'sleep'"},
  };
  std::string text;
  for (const Bad& b : bad) text += std::string(b.line) + "\n";
  text += "1 click 7 8\n";  // still played after all that

  const auto errors = script->Parse(text);
  ASSERT_EQ(errors.size(), std::size(bad));
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE(bad[i].line);
    EXPECT_EQ(errors[i].line, static_cast<int>(i + 1));
    EXPECT_NE(errors[i].message.find(bad[i].reason), std::string::npos) << errors[i].message;
  }
  EXPECT_EQ(log.Errors().size(), std::size(bad));
  EXPECT_TRUE(log.Contains("input script line 4: unknown action 'jump'"));
  EXPECT_EQ(Replay(1), std::vector<std::string>{"t0 Began 7,8 | ptr-down ptr-held"});
}

TEST_F(ScriptedInputTest, EventsThatDoNotFitAreIgnoredWithAnError) {
  ASSERT_TRUE(script->LoadText(
      "1 touch-move 0 1 1\n"  // never went down
      "2 key-up escape\n"     // never pressed
      "3 touch-down 2 4 4\n"
      "4 touch-down 2 6 6\n"));  // already down: ignored, the touch stays where it was
  EXPECT_EQ(Replay(4), (std::vector<std::string>{"", "", "t2 Began 4,4", "t2 Stationary 4,4"}));
  EXPECT_TRUE(log.Contains("frame 1: touch-move 0 ignored: touch 0 is not down"));
  EXPECT_TRUE(log.Contains("frame 2: key-up escape ignored"));
  EXPECT_TRUE(log.Contains("frame 4: touch-down 2 ignored: touch 2 is already down"));
}

TEST_F(ScriptedInputTest, AppEventsGoToTheSinkAndTheBackgroundTakesEveryFingerAndKey) {
  std::vector<engine::AppEvent> raised;
  script->SetAppEventSink([&](engine::AppEvent e) { raised.push_back(e); });
  ASSERT_TRUE(
      script->LoadText("1 touch-down 0 5 5\n1 touch-down 3 9 9\n1 key-down space\n"
                       "2 app low-memory\n3 app will-enter-background\n4 app did-enter-foreground\n"
                       "5 touch-up 0 5 5\n"));  // that finger is long gone
  EXPECT_EQ(Replay(5),
            (std::vector<std::string>{
                "t0 Began 5,5 | t3 Began 9,9 | ptr-down ptr-held | space-down space-held",
                "t0 Stationary 5,5 | t3 Stationary 9,9 | ptr-held | space-held",
                "t0 Canceled 5,5 | t3 Canceled 9,9 | ptr-up | space-up", "", ""}));
  EXPECT_EQ(raised, (std::vector<engine::AppEvent>{engine::AppEvent::LowMemory,
                                                   engine::AppEvent::WillEnterBackground,
                                                   engine::AppEvent::DidEnterForeground}));
  EXPECT_TRUE(log.Contains("frame 5: touch-up 0 ignored: touch 0 is not down"));
}

TEST_F(ScriptedInputTest, AppEventsWithoutASinkAreReported) {
  ASSERT_TRUE(script->LoadText("1 app low-memory\n"));
  RunFrames(1);
  EXPECT_TRUE(log.Contains("frame 1: app low-memory ignored: nothing listens for app events"));
}

TEST_F(ScriptedInputTest, PushFromCodeAndLateEvents) {
  script->Push(2, engine::ScriptEvent::KeyDown(Key::Space));
  script->PushClick(1, Vec2(1, 2));
  RunFrames(2);
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetPointerUp());
  // An event for a frame already gone is applied on the next one rather than lost.
  script->Push(1, engine::ScriptEvent::KeyUp(Key::Space));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_EQ(script->PendingCount(), 0u);
}

TEST_F(ScriptedInputTest, ALongScriptKeepsItsOrderWhileEventsArriveAsItPlays) {
  // Key presses on odd frames, releases on even ones, 300 frames; half pushed as it plays.
  constexpr int kFrames = 300;
  for (int f = 1; f <= kFrames / 2; ++f)
    script->Push(f, f % 2 ? engine::ScriptEvent::KeyDown(Key::Space)
                          : engine::ScriptEvent::KeyUp(Key::Space));
  for (int f = 1; f <= kFrames; ++f) {
    const int later = f + kFrames / 2;
    if (later <= kFrames)
      script->Push(later, later % 2 ? engine::ScriptEvent::KeyDown(Key::Space)
                                    : engine::ScriptEvent::KeyUp(Key::Space));
    RunFrames(1);
    ASSERT_EQ(Input::GetKeyDown(Key::Space), f % 2 == 1) << "frame " << f;
    ASSERT_EQ(Input::GetKeyUp(Key::Space), f % 2 == 0) << "frame " << f;
  }
  EXPECT_EQ(script->PendingCount(), 0u);
}

TEST_F(ScriptedInputTest, LoadFile) {
  const auto path = TempDir() / "run.txt";
  std::ofstream(path) << "1 touch-down 0 540 960\n2 bogus\n";
  EXPECT_TRUE(script->LoadFile(path));  // one bad line skipped, the good one kept
  EXPECT_TRUE(log.Contains(path.string() + " line 2: unknown action 'bogus'"));
  RunFrames(1);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(540, 960));

  log.Clear();
  EXPECT_FALSE(script->LoadFile(TempDir() / "missing.txt"));
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(ScriptedInputTest, ClickOnTheLastFrameReleasesOnIt) {
  // The release frame of a click would overflow past the last representable frame.
  ASSERT_TRUE(script->LoadText("9223372036854775807 click 10 20\n"));
  EXPECT_EQ(script->LastFrame(), std::numeric_limits<std::int64_t>::max());
  RunFrames(1);
  EXPECT_EQ(script->PendingCount(), 2u) << "a wrapped release frame would be due at once";
  EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(ScriptedInputTest, BadTokensAreLoggedEscapedAndCut) {
  const std::string longToken(100000, 'x');
  using namespace std::string_literals;
  EXPECT_FALSE(script->LoadText("1 bo\x01gus\n2 "s + longToken + "\n3 touch-down 0 1 2\0zz\n"s));
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("unknown action 'bo\\x01gus'"), std::string::npos) << errors[0];
  EXPECT_LT(errors[1].size(), 400u);
  EXPECT_NE(errors[1].find("(99800 more bytes)"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("'2\\0zz'"), std::string::npos) << errors[2];
  for (const std::string& line : errors)
    EXPECT_EQ(line.find_first_of("\n\r\0"s), std::string::npos) << line;
}

TEST_F(ScriptedInputTest, FacadeReadsTheInputSystem) {
  script->PushClick(1, Vec2(10, 10));
  RunFrames(1);
  EXPECT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: an empty touch, no crash
  EXPECT_FALSE(Input::GetKey(Key::Count));

  // Without a backend, a test's hand-made state stays for the frame.
  input->SetBackend(nullptr);
  input->MutableState().keyHeld[static_cast<int>(Key::Escape)] = true;
  RunFrames(1);
  EXPECT_TRUE(Input::GetKey(Key::Escape));
}

TEST(InputFacade, ReadsUntouchedWithoutInputSystem) {
  engine::Runtime bare;
  bare.Frame(1.0f / 60);
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(Input::Touches().empty());
  EXPECT_FALSE(Input::GetPointer() || Input::GetPointerDown() || Input::GetPointerUp());
  EXPECT_FALSE(Input::GetKey(Key::Space) || Input::GetKeyDown(Key::Escape));
  EXPECT_EQ(Input::PointerPosition(), Vec2(0));
}

TEST(KeyNames, RoundTripAndUnknown) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    Key parsed;
    ASSERT_TRUE(engine::KeyFromName(engine::KeyName(static_cast<Key>(k)), parsed));
    EXPECT_EQ(parsed, static_cast<Key>(k));
  }
  Key unused;
  EXPECT_FALSE(engine::KeyFromName("Space", unused));  // names are lower case
  EXPECT_FALSE(engine::KeyFromName("", unused));
}

}  // namespace
