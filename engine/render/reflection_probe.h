#pragma once
// Recomputes the scene's ambient light and the tint of specular highlights from the current sky,
// once when enabled and again on RenderProbe() (after the environment changed).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ReflectionProbe : public Component {
 public:
  float ambientIntensity = 1.0f;     // scales the sky's average as ambient light
  float reflectionIntensity = 1.0f;  // scales the tint of highlights

  void RenderProbe();
  // What the last RenderProbe() computed (also written into the scene's render settings).
  Vec3 Ambient() const { return ambient_; }
  Vec3 ReflectionTint() const { return reflectionTint_; }
  bool HasRendered() const { return rendered_; }

  void OnEnable() override { RenderProbe(); }

 private:
  Vec3 ambient_{0.0f};
  Vec3 reflectionTint_{0.0f};
  bool rendered_ = false;
};

}  // namespace engine
