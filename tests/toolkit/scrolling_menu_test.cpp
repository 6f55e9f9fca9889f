#include "toolkit/scrolling_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween_system.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/headless.h"

namespace plankrun {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::ScriptEvent;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kY = 900;
constexpr float kRest[] = {-498, -452, -406};  // the page root's x on pages 0, 1, 2

// A menu 1000 wide of items 300 wide, gap 2, on a canvas; the finger comes from an input script.
class ScrollingMenuTest : public testing_support::HeadlessTest {
 protected:
  ScrollingMenuTest() {
    auto backend = std::make_unique<engine::ScriptedInputBackend>();
    script = backend.get();
    Rt().AddSubsystem(std::make_unique<engine::InputSystem>(std::move(backend)));
    Rt().AddSubsystem(std::make_unique<engine::TweenSystem>());
    engine::Screen::SetSize(1080, 1920);
    SceneObject& canvas = Rt().CreateObject<RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>();
    SceneObject& panel = Rect("Menu", canvas, {1000, 400});
    root = &Rect("PageRoot", panel, {0, 0});
    root->GetTransform().SetLocalPosition({0, 0, 5});
    SceneObject& dots = Rect("Dots", panel, {200, 40});
    mask = &Rect("InputMask", canvas, {1000, 400});
    frame = &Rect("SelectedFrame", canvas, {310, 310});
    left = &Rect("GotoPreviousPage", canvas, {80, 80});
    left->AddComponent<engine::Button>();
    right = &Rect("GotoNextPage", canvas, {80, 80});
    right->AddComponent<engine::Button>();

    menu = &panel.AddComponent<ScrollingMenu>();
    menu->PageRootT = root;
    menu->DotRootT = &dots;
    menu->InputMask = mask;
    menu->SelectedPageFrame = frame;
    menu->ButtonScrollLeft = left;
    menu->ButtonScrollRight = right;
    menu->itemTemplate = {"Item", [](engine::Runtime& rt) -> SceneObject& {
                            SceneObject& o = rt.CreateObject<RectTransform>("Item");
                            o.GetTransformAs<RectTransform>()->SetSizeDelta({300, 300});
                            return o;
                          }};
    menu->dotTemplate = {"Dot", [](engine::Runtime& rt) -> SceneObject& {
                           SceneObject& o = rt.CreateObject<RectTransform>("Dot");
                           o.AddComponent<engine::Image>();
                           return o;
                         }};
  }

  SceneObject& Rect(const std::string& name, SceneObject& parent, Vec2 size) {
    SceneObject& o = Rt().CreateObject<RectTransform>(name, &parent.GetTransform());
    o.GetTransformAs<RectTransform>()->SetSizeDelta(size);
    return o;
  }

  // Builds the pages, opens `start` and forgets the calls of the set-up.
  void Build(int start = 0, int items = 3) {
    menu->Display(
        items, start, [this] { calls.push_back("setup"); },
        [this](int p) { calls.push_back(std::to_string(p)); });
    RunFrames(3);
    calls.clear();
  }
  void Push(const ScriptEvent& e, int framesAhead = 1) {
    script->Push(Rt().GetTime().frameCount + framesAhead, e);
  }
  // Presses at x, drags to x + d, holds one frame there and releases.
  void Drag(float x, float d) {
    Push(ScriptEvent::TouchDown(0, {x, kY}));
    RunFrames(1);
    Push(ScriptEvent::TouchMove(0, {x + d, kY}));
    RunFrames(1);
    Push(ScriptEvent::TouchUp(0, {x + d, kY}));
    RunFrames(1);
  }
  float RootX() const { return root->GetTransform().LocalPosition().x; }
  float RootZ() const { return root->GetTransform().LocalPosition().z; }
  void Settle() { RunFrames(60); }

  engine::ScriptedInputBackend* script = nullptr;
  ScrollingMenu* menu = nullptr;
  SceneObject* root = nullptr;
  SceneObject* mask = nullptr;
  SceneObject* frame = nullptr;
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  std::vector<std::string> calls;
};

TEST_F(ScrollingMenuTest, BuildsOnTheNextFrameLaysOutTheRowAndReportsTheStartPageTwice) {
  menu->Display(
      3, 7, [this] { calls.push_back("setup"); },
      [this](int p) { calls.push_back(std::to_string(p)); });
  EXPECT_EQ(root->GetTransform().ChildCount(), 0);
  RunFrames(1);
  ASSERT_EQ(menu->NumPages(), 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"7", "2", "setup"}));
  const auto& items = menu->GetItemList();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(items[i]->GetTransform().LocalPosition(), Vec3(150 + 302 * i, 0, 0));
  EXPECT_FALSE(mask->ActiveSelf());

  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    menu->SelectPage(p);
    EXPECT_EQ(RootX(), kRest[p]);
    EXPECT_EQ(RootZ(), 5);  // a move at once keeps z
    EXPECT_EQ(menu->CurrPageId(), p);
    for (int d = 0; d < 3; ++d)
      EXPECT_EQ(menu->PageDotImageList()[d]->color, d == p ? Vec4(1) : Vec4(0.6f, 0.6f, 0.6f, 1));
    EXPECT_EQ(left->GetComponent<engine::Button>()->interactable, p > 0);
    EXPECT_EQ(right->GetComponent<engine::Button>()->interactable, p < 2);
    EXPECT_EQ(frame->GetTransform().Parent(), &items[p]->GetTransform());
  }
  menu->Clean();
  EXPECT_EQ(frame->GetTransform().Parent()->Object().name, "Canvas");
}

TEST_F(ScrollingMenuTest, OnePageSitsAGapInAndTurnsBothArrowsOff) {
  Build(0, 1);
  // The item spans root x + 0 to + 300: its left edge is 2 in from the panel's, at -500.
  EXPECT_EQ(RootX(), -498);
  EXPECT_FALSE(left->GetComponent<engine::Button>()->interactable);
  EXPECT_FALSE(right->GetComponent<engine::Button>()->interactable);
}

TEST_F(ScrollingMenuTest, ReleaseThresholdsPickThePageAndTheKindOfMove) {
  struct Case {
    float drag;
    int page;
    bool slides;
  };
  const Case cases[] = {{-60, 1, true},    {-61, 2, true}, {61, 0, true},
                        {-9.9f, 1, false}, {-10, 1, true}, {9.9f, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    Build(1);
    root->GetTransform().SetLocalPosition({RootX(), 0, 5});
    Drag(500, c.drag);
    EXPECT_EQ(menu->IsPageScrollingOn(), c.slides);
    Settle();
    EXPECT_EQ(menu->CurrPageId(), c.page);
    EXPECT_FLOAT_EQ(RootX(), kRest[c.page]);
    EXPECT_EQ(RootZ(), c.slides ? 0 : 5);  // only a slide puts z at 0
    menu->SetEnabled(false);               // clears the items for the next build
    menu->SetEnabled(true);
  }
}

TEST_F(ScrollingMenuTest, DragFollowsThePointerAndShowsTheMaskPastThreePixels) {
  Build(1);
  Push(ScriptEvent::TouchDown(0, {500, kY}));
  RunFrames(1);
  Push(ScriptEvent::TouchMove(0, {497, kY}));
  RunFrames(1);
  EXPECT_EQ(RootX(), -455);
  EXPECT_FALSE(mask->ActiveSelf());
  Push(ScriptEvent::TouchMove(0, {496.5f, kY}));
  RunFrames(1);
  EXPECT_TRUE(mask->ActiveSelf());
  Push(ScriptEvent::TouchUp(0, {490, kY}));
  RunFrames(1);
  EXPECT_TRUE(mask->ActiveSelf());  // the slide back is running
  Settle();
  EXPECT_FALSE(mask->ActiveSelf());
}

TEST_F(ScrollingMenuTest, PagingClampsAtBothEnds) {
  Build(0);
  Drag(500, 100);  // towards page -1
  Settle();
  EXPECT_EQ(menu->CurrPageId(), 0);
  EXPECT_FLOAT_EQ(RootX(), -498);

  menu->SelectPage(2);
  RunFrames(1);
  menu->GotoNextPage();
  // Not greater than the current x: the first step goes left, then the row eases back.
  EXPECT_FLOAT_EQ(RootX(), -406 - 1000 * kFrame);
  Settle();
  EXPECT_EQ(menu->CurrPageId(), 2);
  EXPECT_FLOAT_EQ(RootX(), -406);
}

TEST_F(ScrollingMenuTest, ASecondSlideDuringASlideIsDroppedButHandsInputBack) {
  Build(0);
  menu->GotoNextPage();
  RunFrames(2);
  ASSERT_TRUE(menu->IsPageScrollingOn());
  menu->GotoNextPage();
  EXPECT_FALSE(menu->IsPageScrollingOn());
  Settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
  EXPECT_EQ(menu->CurrPageId(), 1);
}

// The dropped request handed input back, so a slide can start while the first one runs: its tween
// replaces the first one's, which then ends without selecting and leaves no routine behind.
TEST_F(ScrollingMenuTest, ASlideStartedDuringASlideEndsTheFirstOneWithoutItsSelection) {
  Build(0);
  menu->GotoNextPage();
  RunFrames(2);
  menu->GotoNextPage();  // dropped, but pointer input and slides are allowed again
  menu->GotoNextPage();
  ASSERT_TRUE(menu->IsPageScrollingOn());
  Settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
  EXPECT_EQ(menu->CurrPageId(), 1);
  EXPECT_FLOAT_EQ(RootX(), kRest[1]);
  EXPECT_FALSE(menu->IsPageScrollingOn());
  EXPECT_EQ(Rt().RoutineCount(), 0u) << "a slide was stranded";
}

TEST_F(ScrollingMenuTest, APressAtTheOriginIsNotSeenOnRelease) {
  Build(1);
  Push(ScriptEvent::TouchDown(0, {0, 0}));
  RunFrames(1);
  Push(ScriptEvent::TouchUp(0, {200, 0}));
  RunFrames(1);
  Settle();
  EXPECT_EQ(menu->CurrPageId(), 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ScrollingMenuTest, DisablingDestroysTheItemsAndTheUncleanedFrame) {
  Build(1);
  menu->SetEnabled(false);
  EXPECT_EQ(root->GetTransform().ChildCount(), 0);
  EXPECT_TRUE(frame->IsDestroyed());
}

}  // namespace
}  // namespace plankrun
