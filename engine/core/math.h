#pragma once
// Vector types of the engine: glm in the GL convention (right-handed, y up, column vectors).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied about z, then x, then y (yaw last).
inline Quat EulerDegrees(float x, float y, float z) {
  return glm::angleAxis(glm::radians(y), Vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(x), Vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
}
inline Quat EulerDegrees(Vec3 e) {
  return EulerDegrees(e.x, e.y, e.z);
}

inline bool IsFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// a + b, held at the int range's ends instead of wrapping (counts a player can push that far).
inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace engine
