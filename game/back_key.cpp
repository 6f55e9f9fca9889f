#include "game/back_key.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "flow/scene_transition_handler.h"

namespace plankrun {

void BackKey::OnUpdate() {
  if (!engine::Input::GetBackDown()) return;
  // The fade's cover takes the taps; back must not override the change it is carrying out.
  if (SceneTransitionHandler::AnyChangePending()) return;
  engine::Trace::Event("back", {{"scene", GetRuntime().ActiveSceneName()}});
  if (action) {
    action();
    return;
  }
  engine::Log::Info("Back: quitting");
  GetRuntime().RequestQuit();
}

}  // namespace plankrun
