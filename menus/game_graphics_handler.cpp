#include "menus/game_graphics_handler.h"

#include "flow/saved_data.h"

namespace plankrun {

void GameGraphicsHandler::GraphicsSetter() {
  if (graphicsVolume) graphicsVolume->SetActive(LoadInt(keys::kHighGraphics) == kSettingOn);
}

}  // namespace plankrun
