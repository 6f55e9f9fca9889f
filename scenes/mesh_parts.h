#pragma once
// Placing procedural meshes inside a merged mesh.
#include "engine/render/mesh.h"

namespace plankrun {

inline engine::Mesh::Part PartAt(engine::MeshPtr mesh, engine::Vec3 position,
                                 engine::Quat rotation = engine::kIdentityRotation,
                                 engine::Vec3 scale = engine::Vec3(1.0f),
                                 engine::Vec4 colour = engine::Vec4(1.0f)) {
  engine::Mat4 m = glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(rotation) *
                   glm::scale(engine::Mat4(1.0f), scale);
  return {std::move(mesh), m, colour};
}

}  // namespace plankrun
