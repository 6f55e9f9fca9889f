#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinNearClip = 1e-4f;

// Enabled cameras in the order they were enabled; cameras need no renderer to be found.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

float Aspect() {
  return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
}

}  // namespace

Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : EnabledCameras()) {
    if (c->Object().CompareTag(kMainCameraTag)) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  EnabledCameras().push_back(this);
}
void Camera::OnDisable() {
  std::erase(EnabledCameras(), this);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Mat4 pose = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // GL looks down -z; we look along +z (Forward), so flip z after moving into the camera's frame.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  const float fov = std::clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
  const float nearPlane = std::max(nearClip, kMinNearClip);
  const float farPlane = std::max(farClip, nearPlane * 2.0f);
  return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

CameraRay Camera::ScreenPointToRay(Vec2 pixel) const {
  const Mat4 inv = glm::inverse(ProjectionMatrix(Aspect()) * ViewMatrix());
  const Vec2 ndc(2.0f * pixel.x / static_cast<float>(Screen::Width()) - 1.0f,
                 2.0f * pixel.y / static_cast<float>(Screen::Height()) - 1.0f);
  Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {Vec3(nearPoint), glm::normalize(Vec3(farPoint - nearPoint))};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec4 viewPos = ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix(Aspect()) * viewPos;
  const float w = clip.w != 0.0f ? clip.w : kMinNearClip;
  return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
          (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), -viewPos.z};
}

void Camera::LookAt(Vec3 target, Vec3 up) {
  Transform& t = GetTransform();
  const Vec3 dir = target - t.Position();
  if (glm::dot(dir, dir) <= 0.0f) return;
  Vec3 d = glm::normalize(dir);
  // Looking straight along up has no defined roll; pick another up.
  if (std::abs(glm::dot(d, glm::normalize(up))) > 0.999f) up = Vec3(0, 0, 1);
  t.SetRotation(glm::quatLookAtLH(d, up));
}

}  // namespace engine
