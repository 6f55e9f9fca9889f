#include "menus/environment_lists.h"

#include <algorithm>

namespace plankrun {

int EnvironmentLists::Count() const {
  const std::size_t n =
      std::min({skyboxes.size(), levelAsset.size(), particleSystemGO.size(), profiles.size()});
  return static_cast<int>(n);
}

void EnvironmentLists::Show(int index) const {
  if (!Has(index)) return;
  const auto i = static_cast<std::size_t>(index);
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  settings.skybox = skyboxes[i];
  if (i < fogs.size()) settings.fog = fogs[i];
  if (levelAsset[i]) levelAsset[i]->SetActive(true);
  if (particleSystemGO[i]) particleSystemGO[i]->SetActive(true);
  if (globalVolume) globalVolume->profile = profiles[i];
  if (reflectionProbe) reflectionProbe->RenderProbe();
}

void EnvironmentLists::HideAll() const {
  for (const auto& o : levelAsset)
    if (o) o->SetActive(false);
  for (const auto& o : particleSystemGO)
    if (o) o->SetActive(false);
}

}  // namespace plankrun
