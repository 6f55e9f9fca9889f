#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

void Runtime::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneEntry* Runtime::FindScene(int buildIndex) const {
  for (const SceneEntry& s : scenes_)
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

const SceneEntry* Runtime::FindScene(std::string_view name) const {
  for (const SceneEntry& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Runtime::RequestLoad(const SceneEntry* scene, bool async, const std::string& what) {
  if (!scene) {
    Log::Error("Scene " + what + " is not registered; nothing loaded");
    return false;
  }
  pendingScene_ = scene;
  // Between frames, the frame a request belongs to is the next one.
  pendingSceneFrame_ = time_.frameCount + (inFrame_ ? 0 : 1) + (async ? 1 : 0);
  return true;
}

bool Runtime::LoadScene(int buildIndex) {
  return RequestLoad(FindScene(buildIndex), false, "index " + std::to_string(buildIndex));
}
bool Runtime::LoadScene(std::string_view name) {
  return RequestLoad(FindScene(name), false, "'" + std::string(name) + "'");
}
bool Runtime::LoadSceneAsync(std::string_view name) {
  return RequestLoad(FindScene(name), true, "'" + std::string(name) + "'");
}

bool Runtime::LoadSceneNow(int buildIndex) {
  if (!LoadScene(buildIndex)) return false;
  pendingSceneFrame_ = 0;
  ApplySceneLoad();
  return true;
}
bool Runtime::LoadSceneNow(std::string_view name) {
  if (!LoadScene(name)) return false;
  pendingSceneFrame_ = 0;
  ApplySceneLoad();
  return true;
}

void Runtime::ApplySceneLoad() {
  if (!pendingScene_ || time_.frameCount < pendingSceneFrame_) return;
  const SceneEntry* scene = pendingScene_;
  pendingScene_ = nullptr;
  for (SceneObject* root : RootObjects())
    if (!root->survivor_) DestroyTree(*root);
  // Compact first: it reads the destroyed flag of components still waiting for their start,
  // which the graveyard frees.
  Compact();
  graveyard_.clear();
  timedDestroys_.clear();
  BuildScene(*scene);
}

void Runtime::BuildScene(const SceneEntry& scene) {
  activeScene_ = &scene;
  {
    BuildScope build(*this);
    scene.build(*this);
  }
  for (Subsystem* s : hooked_[kOnSceneLoadedHook]) s->OnSceneLoaded();
  Trace::Event("scene_loaded", {{"index", scene.buildIndex},
                                {"name", scene.name},
                                {"objects", objects_.size()},
                                {"components", ComponentCount()}});
  if (Trace::Enabled()) {
    std::string survivors;
    for (SceneObject* root : RootObjects())
      if (root->survivor_) survivors += (survivors.empty() ? "" : ",") + root->name;
    Trace::Event("survivors", {{"names", survivors}});
  }
}

}  // namespace engine
