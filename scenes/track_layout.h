#pragma once
// Shared measures of the track, in world units. Pillar roots stand at y = -5
// (LevelHandler::kPillarHeight); their tops are at y = 4, so a runner about 2.4 tall standing on
// them passes through apples hanging at y = 5.5.
#include "engine/core/math.h"
#include "game/level_handler.h"

namespace plankrun::layout {

inline constexpr float kPillarTopLocal = 9.0f;  // above the pillar root
inline constexpr float kPillarTopWorld = LevelHandler::kPillarHeight + kPillarTopLocal;  // 4
inline constexpr float kPillarDepth = 60.0f;  // how far a pillar reaches down
inline constexpr float kPlankWidth = 0.9f;
inline constexpr float kPlankThickness = 0.25f;
inline constexpr float kPlankStartLength = 0.05f;
inline constexpr float kPlankMass = 1.0f;
// A standing plank leans forward a little and the world pulls harder than on earth, so a let-go
// plank falls in about a second instead of teetering on its hinge.
inline constexpr float kPlankLean = 6.0f;
inline constexpr float kPlankRestAngle = 90.0f - kPlankLean;  // the hinge stop: lying flat
inline constexpr float kGravity = 80.0f;
inline constexpr float kPlankForce = 250.0f;  // push on each half of a broken plank
// The longest plank (it grows once more at the limit), with room to spare: 42.
inline constexpr float kMaxPlankReach = LevelHandler::kMaxPlankLength + 2.0f;

// Layers: pillars are solid for the runner but not for planks, which swing freely to their stop
// and rest flush with the pillar tops; a let-go plank is solid for the runner to walk on.
inline constexpr int kLayerPillar = 0;
inline constexpr int kLayerPlank = 8;
inline constexpr int kLayerRunner = 9;
inline constexpr int kLayerPlankStop = 10;  // stops an overshooting plank before it can land
inline constexpr int kLayerTrackTrigger = 11;
inline constexpr int kLayerDebris = 12;  // a plank falling away after the run: touches nothing

inline constexpr float kStartPillarZ = 0.0f;
inline constexpr float kStartPillarWidth = 5.0f;

}  // namespace plankrun::layout
