#include "engine/core/resources.h"

#include "engine/core/runtime.h"

namespace engine {

Resources& Resources::Of(Runtime& runtime) {
  if (auto* resources = runtime.GetSubsystem<Resources>()) return *resources;
  return runtime.AddSubsystem(std::make_unique<Resources>());
}

}  // namespace engine
