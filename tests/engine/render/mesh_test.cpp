#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::Mat4;
using engine::Mesh;
using engine::MeshPtr;
using engine::Vec3;
using engine::Vec4;

Vec3 Origin(Vec3) {
  return Vec3(0.0f);
}

struct ShapeCase {
  std::string name;
  MeshPtr mesh;
  std::size_t vertices;
  std::size_t indices;
  // The point a vertex's normal must point away from (the shape is convex around it).
  std::function<Vec3(Vec3)> centreOf = Origin;
};

constexpr float kEps = 1e-4f;

TEST(MeshTest, ShapesHaveConsistentGeometry) {
  const float torusMajor = 0.5f;
  const ShapeCase cases[] = {
      {"box", Mesh::Box(Vec3(1, 2, 3)), 24, 36},
      {"sphere", Mesh::Sphere(0.5f, 24, 16), 17 * 25, 16 * 24 * 6},
      {"cylinder", Mesh::Cylinder(0.5f, 1.0f, 24), 2 * 25 + 2 * 26, 24 * 6 + 2 * 24 * 3},
      {"cone", Mesh::Cone(0.5f, 1.0f, 24), 2 * 25 + 26, 24 * 6 + 24 * 3},
      {"capsule", Mesh::Capsule(0.5f, 2.0f, 24, 8), 18 * 25, 17 * 24 * 6},
      {"plane", Mesh::Plane(engine::Vec2(4.0f), 4), 25, 4 * 4 * 6},
      {"torus", Mesh::Torus(torusMajor, 0.2f, 32, 16), 33 * 17, 32 * 16 * 6,
       [&](Vec3 p) { return glm::normalize(Vec3(p.x, 0.0f, p.z)) * torusMajor; }},
      {"segments clamped", Mesh::Sphere(1.0f, 0, 0), 3 * 4, 2 * 3 * 6},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    EXPECT_EQ(m.vertices.size(), c.vertices);
    ASSERT_EQ(m.indices.size(), c.indices);
    for (const engine::MeshVertex& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, kEps);
      EXPECT_GE(glm::dot(v.normal, v.position - c.centreOf(v.position)), -kEps);
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i], m.vertices.size());
      ASSERT_LT(m.indices[i + 1], m.vertices.size());
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& d = m.vertices[m.indices[i + 2]];
      const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < kEps) continue;  // the collapsed triangles at a pole
      EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f)
          << "triangle " << i / 3 << " winds against its normals";
    }
  }
}

TEST(MeshTest, MergePlacesRecoloursAndKeepsWinding) {
  const MeshPtr box = Mesh::Box(Vec3(1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  const MeshPtr plane = Mesh::Plane(engine::Vec2(1.0f), 1);
  const Mat4 moved = glm::translate(Mat4(1.0f), Vec3(10, 0, 0));
  const Mat4 mirrored = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
  const Mat4 turned = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0));
  const MeshPtr merged = Mesh::Merge({{box, moved, Vec4(1.0f, 0.0f, 0.0f, 1.0f)},
                                      {nullptr, Mat4(1.0f)},
                                      {box, mirrored},
                                      {plane, turned}});
  ASSERT_EQ(merged->vertices.size(), 2 * box->vertices.size() + plane->vertices.size());
  ASSERT_EQ(merged->indices.size(), 2 * box->indices.size() + plane->indices.size());

  const engine::MeshVertex& first = merged->vertices.front();
  EXPECT_NEAR(first.position.x, box->vertices.front().position.x + 10.0f, kEps);
  EXPECT_EQ(first.r, 255);
  EXPECT_EQ(first.g, 0);
  // The plane's up normal turns to face +z (rotated 90 degrees about x).
  const engine::MeshVertex& planeVertex = merged->vertices.back();
  EXPECT_NEAR(planeVertex.normal.z, 1.0f, kEps);
  EXPECT_NEAR(glm::length(planeVertex.normal), 1.0f, kEps);

  // Every triangle, the mirrored box's included, still faces along its normals.
  for (std::size_t i = 0; i < merged->indices.size(); i += 3) {
    ASSERT_LT(merged->indices[i + 2], merged->vertices.size());
    const auto& a = merged->vertices[merged->indices[i]];
    const auto& b = merged->vertices[merged->indices[i + 1]];
    const auto& c = merged->vertices[merged->indices[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(glm::dot(face, a.normal), 0.0f) << "triangle " << i / 3;
  }
}

}  // namespace
