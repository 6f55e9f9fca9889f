#pragma once
// The benchmark level, described once so both worlds (ours and Bullet alone) build the same
// thing: a row of pillars the runner walks along, pickups and a catch zone as triggers, a plank
// hinged beside the path that swings down to its stop, and the two loose halves of a broken
// plank dropped onto the pillars.
#include <array>

namespace physics_bench {

struct Vec {
  float x, y, z;
};

struct BoxSpec {
  Vec centre;
  Vec size;  // full size
};

inline constexpr float kStep = 0.02f;        // the runtime's fixed step
inline constexpr int kSubSteps = 3;          // Bullet sub-steps per step, as our world runs them
inline constexpr int kSolverIterations = 5;  // solver passes per sub-step, likewise
inline constexpr float kGravity = -9.81f;

inline constexpr int kPillars = 40;
inline constexpr float kPillarSpacing = 2.0f;
inline constexpr Vec kPillarSize{1.8f, 8.0f, 1.8f};  // tops at y = 0

constexpr BoxSpec Pillar(int i) {
  return {{static_cast<float>(i) * kPillarSpacing, -kPillarSize.y / 2, 0.0f}, kPillarSize};
}

// Five pickups on the path, then a catch zone over the halves' resting place.
inline constexpr std::array<BoxSpec, 6> kTriggers{{
    {{7.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},
    {{19.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},
    {{31.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},
    {{43.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},
    {{67.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}},
    {{60.0f, 0.5f, 0.6f}, {6.0f, 1.0f, 1.0f}},
}};

// Scenery: static boxes in a field beside the row (from z = 10 on), touched by nothing that moves,
// as a large level's decoration and distant pillars are. The second run adds enough to make
// 4,000 static colliders in all.
inline constexpr int kLargeScenery = 4000 - kPillars;
constexpr BoxSpec Scenery(int i) {
  return {{static_cast<float>(i % 100) * 3.0f, -2.0f, 10.0f + static_cast<float>(i / 100) * 3.0f},
          {1.0f, 1.0f, 1.0f}};
}

// The hinged plank lies level beside the path, hinged about z at its -x end, and swings down
// to its lower limit.
inline constexpr BoxSpec kPlank{{31.5f, -0.1f, -1.4f}, {3.0f, 0.2f, 0.8f}};
inline constexpr Vec kPlankAnchor{-1.5f, 0.0f, 0.0f};  // plank's local space
inline constexpr float kPlankMass = 4.0f;
inline constexpr float kPlankLowDegrees = -50.0f;
inline constexpr float kPlankHighDegrees = 0.0f;

// The halves start above two pillars, beside the runner's lane.
inline constexpr std::array<BoxSpec, 2> kHalves{{
    {{58.0f, 1.5f, 0.6f}, {1.4f, 0.2f, 0.5f}},
    {{62.0f, 1.8f, 0.6f}, {1.4f, 0.2f, 0.5f}},
}};
inline constexpr float kHalfMass = 1.0f;
// A small tilt at the start, so the halves land on an edge and tumble.
inline constexpr float kHalfTiltDegrees = 12.0f;  // about x

// The level puts the plank and the halves back every so often (they are reused as the runner
// goes), so they never fall asleep and every step carries the dynamic load.
inline constexpr int kStepsPerCycle = 100;

// The runner: walks along the pillar tops at run speed with a steady downward push, turning
// back at the ends of the row.
inline constexpr float kRunnerRadius = 0.3f;
inline constexpr float kRunnerHeight = 1.2f;
inline constexpr float kRunnerSkin = 0.02f;
inline constexpr Vec kRunnerStart{1.0f, kRunnerHeight / 2 + kRunnerSkin, 0.0f};
inline constexpr float kRunSpeed = 5.0f;  // m/s
inline constexpr float kDownPush = 2.5f;  // m/s, keeps it on the ground
inline constexpr float kTurnLowX = 1.0f;
inline constexpr float kTurnHighX = (kPillars - 1) * kPillarSpacing - 1.0f;

// The runner's motion for one step, from where it is; dir flips at the ends.
struct RunnerPath {
  float dir = 1.0f;
  Vec Motion(float x) {
    if (x > kTurnHighX) dir = -1.0f;
    if (x < kTurnLowX) dir = 1.0f;
    return {dir * kRunSpeed * kStep, -kDownPush * kStep, 0.0f};
  }
};

}  // namespace physics_bench
