#pragma once
// Draws a mesh with a material at its object's transform while enabled and active.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/system_link.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderer;

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  Material material;

  void OnEnable() override;
  void OnDisable() override;

 private:
  SystemLink<Renderer> renderer_;
};

}  // namespace engine
