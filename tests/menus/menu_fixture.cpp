#include "tests/menus/menu_fixture.h"

#include "scenes/register_scenes.h"

namespace plankrun {

MenuTest::MenuTest() {
  InstallEngine(Rt(), false, std::make_unique<engine::ScriptedInputBackend>(), setup_);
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

int MenuTest::LoadedAfterFrame() {
  const int before = Rt().ActiveSceneIndex();
  RunFrames(1);
  return Rt().ActiveSceneIndex() == before ? -1 : Rt().ActiveSceneIndex();
}

}  // namespace plankrun
