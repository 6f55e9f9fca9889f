#pragma once
// The level camera: keeps its angle and moves so the view holds the pillar underfoot, the whole
// gap, the next pillar with its centre marker and a plank standing tall enough to cross, at any
// window shape. It glides from one framing to the next.
#include <array>
#include <cstddef>
#include <span>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace plankrun {

class LevelHandler;

class TrackCamera : public engine::Component {
 public:
  engine::Ref<LevelHandler> level;
  engine::Ref<engine::SceneObject> runner;
  float pillarTop = 4.0f;  // world height of the pillar tops
  float runnerHeight = 2.4f;
  float shownBelowTop = 4.0f;  // how much of the pillars' sides stays in view
  float margin = 0.1f;         // fraction of the view kept free at each edge
  float minDistance = 30.0f;   // a narrow gap is not blown up to fill the screen
  float smoothing = 4.0f;      // 0: snap; otherwise the fraction of the way closed per second

  void OnStart() override;
  void OnLateUpdate() override;

  // The points the view must hold for the current track, in a fixed array so that framing every
  // frame allocates nothing.
  struct Framing {
    std::array<engine::Vec3, 12> points{};
    std::size_t count = 0;  // 0 when there is no next pillar
    std::span<const engine::Vec3> View() const { return {points.data(), count}; }
    void Add(const engine::Vec3& p) { points.at(count++) = p; }
  };
  Framing FramedPoints() const;
  // Where the camera should stand to hold `points` with its current angle and the screen's shape.
  engine::Vec3 GoalFor(std::span<const engine::Vec3> points) const;
};

}  // namespace plankrun
