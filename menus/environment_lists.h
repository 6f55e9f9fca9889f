#pragma once
// The environments a menu screen can show as its backdrop, one entry per level index in every
// list, in the order of the levels.
#include <memory>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_settings.h"
#include "engine/render/skybox_material.h"
#include "engine/render/volume_profile.h"

namespace plankrun {

struct EnvironmentLists {
  std::vector<std::shared_ptr<engine::SkyboxMaterial>> skyboxes;
  std::vector<engine::FogSettings> fogs;  // optional: without an entry the fog is left as it is
  std::vector<engine::Ref<engine::SceneObject>> levelAsset;
  std::vector<engine::Ref<engine::SceneObject>> particleSystemGO;
  engine::Ref<engine::PostProcessVolume> globalVolume;
  std::vector<engine::VolumeProfilePtr> profiles;
  engine::Ref<engine::ReflectionProbe> reflectionProbe;

  // How many level indices every list has an entry for.
  int Count() const;
  bool Has(int index) const { return index >= 0 && index < Count(); }
  // Dresses the scene in environment `index`: its sky, scenery, particles and post-processing.
  // An index without an entry changes nothing.
  void Show(int index) const;
  // Deactivates every scenery and particle object.
  void HideAll() const;
};

}  // namespace plankrun
