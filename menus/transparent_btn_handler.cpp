#include "menus/transparent_btn_handler.h"

#include "menus/main_menu_ui_handler.h"
#include "menus/menu_navigation.h"

namespace plankrun {

void TransparentBtnHandler::OnPointerClick() {
  if (!mmuih) return;
  mmuih->ButtonClickSound();
  FadeToScene(mmuih->SelectedLevelBuildIndex());
  SetAdCanvasActive(false);
}

}  // namespace plankrun
