#pragma once
// Triangle meshes as plain CPU data, shared through shared_ptr. The render backend uploads a mesh
// the first time it is drawn and again only after MarkChanged(); scenery built from many parts is
// merged into one mesh so it costs one draw call.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  std::uint8_t r = 255, g = 255, b = 255,
               a = 255;  // used when the material asks for vertex colours
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;
using MeshId = std::uint64_t;

class Mesh {
 public:
  Mesh();
  /// A copy is another mesh, with its own id; assigning keeps the id and counts as a change.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< triangles, counter-clockwise seen from the outside

  std::size_t TriangleCount() const { return indices.size() / 3; }
  void SetColour(Vec4 colour);  ///< every vertex
  /// Call after editing vertices or indices of a mesh that may already be on the GPU.
  void MarkChanged() { ++version_; }
  unsigned Version() const { return version_; }
  /// A sphere around every vertex, in the mesh's own space; worked out again after a change.
  struct Bounds {
    Vec3 centre{0.0f};
    float radius = 0.0f;
  };
  const Bounds& BoundingSphere() const;
  /// Unique in the process. A render backend keys what it uploads by id and version, and frees it
  /// once Liveness() has expired.
  MeshId Id() const { return id_; }
  std::weak_ptr<const void> Liveness() const { return alive_; }

  /// Unit-sized shapes centred on the origin (a plane lies in y = 0 facing +y; a cylinder, cone,
  /// capsule and torus stand on the y axis). The colour goes into every vertex.
  static MeshPtr Box(Vec3 size = Vec3(1.0f), Vec4 colour = Vec4(1.0f));
  static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16,
                        Vec4 colour = Vec4(1.0f));
  static MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24,
                          Vec4 colour = Vec4(1.0f));
  static MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 24,
                      Vec4 colour = Vec4(1.0f));
  /// height is the full length, caps included (at least 2 * radius).
  static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8,
                         Vec4 colour = Vec4(1.0f));
  static MeshPtr Plane(Vec2 size = Vec2(10.0f), int subdivisions = 1, Vec4 colour = Vec4(1.0f));
  static MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.2f, int majorSegments = 32,
                       int minorSegments = 16, Vec4 colour = Vec4(1.0f));

  struct Part {
    std::shared_ptr<const Mesh> mesh;
    Mat4 transform{1.0f};
    Vec4 colour{1.0f};  // multiplies the part's vertex colours
  };
  /// One mesh holding every part placed by its transform; empty parts are skipped.
  static MeshPtr Merge(std::span<const Part> parts);
  static MeshPtr Merge(std::initializer_list<Part> parts) {
    return Merge(std::span<const Part>(parts.begin(), parts.size()));
  }

 private:
  MeshId id_;
  unsigned version_ = 1;
  mutable Bounds bounds_;
  mutable unsigned boundsVersion_ = 0;  // the version bounds_ was worked out for
  std::shared_ptr<const void> alive_;
};

}  // namespace engine
