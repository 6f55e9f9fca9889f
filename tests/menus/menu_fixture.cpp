#include "tests/menus/menu_fixture.h"

#include "engine/ui/canvas.h"
#include "scenes/register_scenes.h"
#include "scenes/scene_fader.h"

namespace plankrun {

MenuTest::MenuTest() {
  auto script = std::make_unique<engine::ScriptedInputBackend>();
  script_ = script.get();
  InstallEngine(Rt(), false, std::move(script), setup_);
  RegisterScenes(Rt());
}

void MenuTest::Load(int buildIndex) {
  ASSERT_TRUE(Rt().LoadSceneNow(buildIndex));
  RunFrames(1);
}

engine::SceneObject& MenuTest::Named(std::string_view name) {
  engine::SceneObject* o = Rt().FindByName(name);
  EXPECT_NE(o, nullptr) << name;
  return *o;
}

void MenuTest::Press(std::string_view name) {
  auto* button = Named(name).GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr) << name;
  button->OnPointerClick();
}

int MenuTest::LoadedAfterFade() {
  const int before = Rt().ActiveSceneIndex();
  RunFrames(1);
  EXPECT_EQ(Rt().ActiveSceneIndex(), before) << "a scene change waits for the fade";
  // The cover takes kFadeSeconds; a few frames more for the load itself.
  const int fadeFrames = static_cast<int>(kFadeSeconds / kFrame) + 3;
  RunUntil([&] { return Rt().ActiveSceneIndex() != before; }, fadeFrames);
  return Rt().ActiveSceneIndex() == before ? -1 : Rt().ActiveSceneIndex();
}

void MenuTest::Back() {
  const std::int64_t next = Rt().GetTime().frameCount + 1;
  script_->Push(next, engine::ScriptEvent::KeyDown(engine::Key::Escape));
  script_->Push(next + 1, engine::ScriptEvent::KeyUp(engine::Key::Escape));
  RunFrames(2);
}

bool MenuTest::AdCanvasOn() {
  engine::SceneObject* canvas = Rt().FindByName("AdCanvas");
  EXPECT_NE(canvas, nullptr);
  return canvas && canvas->GetComponent<engine::Canvas>()->Enabled();
}

}  // namespace plankrun
