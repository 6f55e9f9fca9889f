#pragma once
// The scene's directional light (the sun). The light travels along its transform's Forward().
// With several enabled, the first one enabled lights the scene.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/system_link.h"

namespace engine {

class Renderer;

class Light : public Component {
 public:
  Vec3 colour{1.0f, 0.96f, 0.90f};
  float intensity = 1.0f;

  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  SystemLink<Renderer> renderer_;
};

}  // namespace engine
