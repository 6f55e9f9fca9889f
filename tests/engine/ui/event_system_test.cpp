#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class EventSystemTest : public ui_test::UiFixture {
 protected:
  // A button of 200 x 100 reference pixels with its bottom-left at `at`, logging its clicks.
  Button& MakeButton(const std::string& name, SceneObject& parent, Vec2 at) {
    SceneObject& obj = MakeRect(name, parent, at, {200, 100});
    obj.AddComponent<Image>();
    Button& b = obj.AddComponent<Button>();
    b.onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  std::vector<std::string> clicks;
};

struct ClickCounter : Component {
  int count = 0;
  void OnPointerClick() override { ++count; }
};

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameControl) {
  SceneObject& canvas = MakeCanvas("canvas");
  MakeButton("a", canvas, {0, 0});
  MakeButton("b", canvas, {500, 0});

  Tap({50, 50});
  EXPECT_EQ(clicks, std::vector<std::string>{"a"});

  Press({50, 50});
  EXPECT_TRUE(canvas.GetTransform().Child(0)->Object().GetComponent<Button>()->IsPressed());
  Release({550, 50});  // slid off onto b
  Press({550, 50});
  Release({800, 800});  // released over nothing
  Tap({400, 50});       // between the two
  EXPECT_EQ(clicks, std::vector<std::string>{"a"});
}

TEST_F(EventSystemTest, TopmostControlTakesTheClickAndBlocksThoseBehind) {
  // Created first but sorted above: sort order beats creation order.
  SceneObject& top = MakeCanvas("top", 5);
  SceneObject& bottom = MakeCanvas("bottom", 0);
  MakeButton("under", bottom, {0, 0});
  MakeButton("sibling-1", bottom, {0, 500});
  MakeButton("sibling-2", bottom, {100, 500});  // later sibling, drawn over sibling-1
  Button& over = MakeButton("over", top, {0, 0});

  Tap({50, 50});
  Tap({150, 550});
  EXPECT_EQ(clicks, (std::vector<std::string>{"over", "sibling-2"}));

  // A control that is not interactable still hides what is behind it.
  clicks.clear();
  over.interactable = false;
  Tap({50, 50});
  EXPECT_TRUE(clicks.empty());

  // A disabled canvas draws nothing and catches nothing: the click falls through.
  top.GetComponent<Canvas>()->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(clicks, std::vector<std::string>{"under"});

  // Graphics that are not raycast targets do not block.
  clicks.clear();
  SceneObject& overlay = MakeRect("overlay", bottom, {0, 0}, {1080, 1920});
  overlay.AddComponent<Image>().raycastTarget = false;
  Tap({50, 50});
  EXPECT_EQ(clicks, std::vector<std::string>{"under"});
}

TEST_F(EventSystemTest, ClickReachesComponentsOfTheControlFromItsChildren) {
  SceneObject& canvas = MakeCanvas("canvas");
  Button& button = MakeButton("play", canvas, {0, 0});
  auto& counter = button.Object().AddComponent<ClickCounter>();
  SceneObject& label = MakeRect("label", button.Object(), {0, 0}, {200, 100});
  label.AddComponent<TextLabel>().SetText("Play");
  // A control without a Button is clicked on its own object.
  SceneObject& plain = MakeRect("plain", canvas, {0, 500}, {100, 100});
  plain.AddComponent<Image>();
  auto& plainCounter = plain.AddComponent<ClickCounter>();

  Tap({50, 50});  // lands on the label, drawn over the button's image
  Tap({50, 550});
  EXPECT_EQ(clicks, std::vector<std::string>{"play"});
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(plainCounter.count, 1);
  EXPECT_EQ(ui.Raycast({50, 50}), &button.Object());
  EXPECT_EQ(ui.Raycast({900, 900}), nullptr);
}

TEST_F(EventSystemTest, RemoveAllListenersKeepsSceneBindings) {
  SceneObject& canvas = MakeCanvas("canvas");
  Button& button = MakeButton("b", canvas, {0, 0});
  int bound = 0;
  button.onClick.AddPersistentListener([&] { ++bound; });
  const int extra = button.onClick.AddListener([this] { clicks.push_back("extra"); });
  button.onClick.RemoveListener(extra);
  Tap({50, 50});
  EXPECT_EQ(clicks, std::vector<std::string>{"b"});
  EXPECT_EQ(bound, 1);

  button.onClick.RemoveAllListeners();
  Tap({50, 50});
  EXPECT_EQ(clicks, std::vector<std::string>{"b"});
  EXPECT_EQ(bound, 2);
}

TEST_F(EventSystemTest, DragReportsPressPositionAndCurrentPosition) {
  SceneObject& canvas = MakeCanvas("canvas");
  MakeButton("b", canvas, {0, 0});
  Press({100, 300});
  auto& s = input.MutableState();
  s.pointerPosition = {170, 310};
  RunFrames(1);
  const PointerDrag& drag = ui.Events().Drag();
  EXPECT_TRUE(drag.held);
  EXPECT_FALSE(drag.down);
  EXPECT_FALSE(drag.startedOverUi);
  EXPECT_FLOAT_EQ(drag.Delta().x, 70);
  Release({180, 310});
  EXPECT_TRUE(ui.Events().Drag().up);
  EXPECT_FLOAT_EQ(ui.Events().Drag().downPosition.x, 100);
  Press({50, 50});
  EXPECT_TRUE(ui.Events().Drag().startedOverUi);
}

}  // namespace
