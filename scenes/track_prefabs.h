#pragma once
// Pillar templates, the starting pillar and the apple, built in code.
#include <vector>

#include "engine/core/prefab.h"
#include "scenes/environment.h"

namespace plankrun {

// The pillar templates of a level, in the environment's colours.
std::vector<engine::Prefab> PillarTemplates(const Environment& env);
// The pillar the runner starts on: a plain pillar with pillarId 0.
engine::Prefab StartPillar(const Environment& env);
engine::Prefab ApplePrefab();

// Gravity and which layers collide; called by every level build.
void ApplyTrackPhysics();

}  // namespace plankrun
