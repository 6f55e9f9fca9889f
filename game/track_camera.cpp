#include "game/track_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/level_handler.h"

namespace plankrun {
namespace {

using engine::Vec3;

// Half the width of a pillar's top along the track, read from its solid body.
float HalfWidth(const engine::SceneObject& pillar) {
  const auto* body = pillar.GetComponent<engine::BoxCollider>();
  return body ? body->size.Get().z * 0.5f : 0.0f;
}

}  // namespace

void TrackCamera::OnStart() {
  const Framing framing = FramedPoints();
  if (framing.count) GetTransform().SetPosition(GoalFor(framing.View()));
}

TrackCamera::Framing TrackCamera::FramedPoints() const {
  if (!level || level->pillars.size() < 2 || !level->pillars[0] || !level->pillars[1]) return {};
  const engine::SceneObject& here = *level->pillars[0];
  const engine::SceneObject& next = *level->pillars[1];
  const float z0 = here.GetTransform().Position().z;
  const float z1 = next.GetTransform().Position().z;
  const float back = z0 - HalfWidth(here);
  const float front = z1 + HalfWidth(next);
  const float bottom = pillarTop - shownBelowTop;
  // A plank standing at the edge of this pillar, long enough to reach the far edge of the next.
  const float plankTip = pillarTop + (front - (z0 + HalfWidth(here)));
  Framing points;
  for (float x : {-1.0f, 1.0f}) {
    points.Add({x, pillarTop, back});
    points.Add({x, bottom, back});
    points.Add({x, pillarTop, front});
    points.Add({x, bottom, front});
  }
  points.Add({0, pillarTop, z1});  // the centre marker
  points.Add({0, plankTip, z0 + HalfWidth(here)});
  if (runner) {
    const Vec3 feet = runner->GetTransform().Position();
    points.Add(feet);
    points.Add(feet + Vec3(0, runnerHeight, 0));
  }
  return points;
}

Vec3 TrackCamera::GoalFor(std::span<const Vec3> points) const {
  const engine::Transform& t = GetTransform();
  const Vec3 right = t.Right(), up = t.Up(), forward = t.Forward();
  const auto* camera = Object().GetComponent<engine::Camera>();
  const float fov = camera ? camera->fieldOfView : 60.0f;
  const float aspect = static_cast<float>(engine::Screen::Width()) /
                       static_cast<float>(std::max(engine::Screen::Height(), 1));
  const float keep = 1.0f - 2.0f * margin;
  const float tanV = std::tan(glm::radians(fov) * 0.5f) * keep;
  const float tanH = tanV * aspect;

  // Centre the camera on the points across the view, then back off along its line of sight
  // until every point lies inside the narrowed frustum.
  Vec3 centre(0.0f);
  for (const Vec3& p : points) centre += p;
  centre /= static_cast<float>(points.size());
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const Vec3& p : points) {
    const Vec3 d = p - centre;
    minX = std::min(minX, glm::dot(d, right));
    maxX = std::max(maxX, glm::dot(d, right));
    minY = std::min(minY, glm::dot(d, up));
    maxY = std::max(maxY, glm::dot(d, up));
  }
  const float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
  float distance = minDistance;
  for (const Vec3& p : points) {
    const Vec3 d = p - centre;
    const float depthOffset = glm::dot(d, forward);
    distance = std::max(distance, std::fabs(glm::dot(d, right) - midX) / tanH - depthOffset);
    distance = std::max(distance, std::fabs(glm::dot(d, up) - midY) / tanV - depthOffset);
  }
  return centre + right * midX + up * midY - forward * distance;
}

void TrackCamera::OnLateUpdate() {
  if (!engine::Renderer::LooksUpdated(GetRuntime())) return;  // nothing shows what it frames
  const Framing framing = FramedPoints();
  if (!framing.count) return;
  Vec3 goal = GoalFor(framing.View());
  if (smoothing > 0) {
    const Vec3 now = GetTransform().Position();
    goal = now + (goal - now) * (1.0f - std::exp(-smoothing * engine::Time::Delta()));
  }
  GetTransform().SetPosition(goal);
}

}  // namespace plankrun
