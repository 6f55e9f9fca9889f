#pragma once
// A perspective camera. It looks along its transform's Forward(); Right() is screen right and Up()
// screen up. It clears to the scene's skybox, or to its background colour.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class CameraClear { Skybox, SolidColour };

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  ///< unit length
};

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  CameraClear clearFlags = CameraClear::Skybox;
  Vec4 backgroundColour{0.19f, 0.30f, 0.47f, 1.0f};

  /// The first enabled camera on an active object tagged "MainCamera", else the first enabled one;
  /// nullptr when there is none.
  static Camera* Main();

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  /// Through a pixel measured from the bottom-left of the screen (engine::Screen's size).
  CameraRay ScreenPointToRay(Vec2 pixel) const;
  /// x, y in pixels from the bottom-left; z is the distance in front of the camera (< 0 behind).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Turns the camera's transform to face a point.
  void LookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
