#include "flow/dont_destroy_on_reload.h"

#include "engine/core/runtime.h"

namespace plankrun {

void DontDestroyOnReload::OnCreate() {
  GetRuntime().DontDestroyOnLoad(Object());
}

}  // namespace plankrun
