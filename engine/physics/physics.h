#pragma once
// Queries and settings on the current runtime's physics world. With no world installed they find
// nothing and log one error line.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/math.h"

namespace engine {

class Collider;

using LayerMask = std::uint32_t;  // bit n: layer n
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) {
  return LayerMask{1} << layer;
}

enum class QueryTriggers { Collide, Ignore };

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // need not be normalised
};

struct RaycastHit {
  Ref<Collider> collider;  // empty once the collider is destroyed
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class Physics {
 public:
  static constexpr float kMaxRayDistance = 100000.0f;

  // Whether a sphere overlaps any collider on the mask's layers.
  static bool CheckSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                              LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  // The nearest hit along the ray within maxDistance.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kMaxRayDistance,
                                           LayerMask mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
  // screenPoint in pixels from the bottom-left corner.
  static Ray ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize, const Mat4& view,
                              const Mat4& projection);

  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SetGravity(Vec3 gravity);
  static Vec3 Gravity();
};

}  // namespace engine
