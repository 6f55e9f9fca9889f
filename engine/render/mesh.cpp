#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMinSegments = 3;
constexpr int kMinRings = 2;

std::atomic<MeshId> g_nextMeshId{1};

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

MeshVertex MakeVertex(Vec3 p, Vec3 n, Vec4 c) {
  return {p, n, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// A point of a profile revolved around the y axis: radius, height and the normal in (radial, y).
struct ProfilePoint {
  float radius, y, normalRadial, normalY;
};

// Revolves a profile listed from top to bottom; one ring of vertices per point, seam duplicated.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments, Vec4 colour) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const float c = std::cos(theta), s = std::sin(theta);
      const Vec3 n = glm::normalize(Vec3(p.normalRadial * c, p.normalY, p.normalRadial * s));
      m.vertices.push_back(MakeVertex({p.radius * c, p.y, p.radius * s}, n, colour));
    }
  }
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = base + i * row + j, b = a + row;
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
}

// A flat disc at height y facing up (+y) or down.
void Disc(Mesh& m, float radius, float y, bool up, int segments, Vec4 colour) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  m.vertices.push_back(MakeVertex({0.0f, y, 0.0f}, n, colour));
  for (int j = 0; j <= segments; ++j) {
    const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
    m.vertices.push_back(
        MakeVertex({radius * std::cos(theta), y, radius * std::sin(theta)}, n, colour));
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    const std::uint32_t p = centre + 1 + j;
    if (up)
      m.indices.insert(m.indices.end(), {centre, p + 1, p});
    else
      m.indices.insert(m.indices.end(), {centre, p, p + 1});
  }
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++), alive_(std::make_shared<char>(0)) {}

Mesh::Mesh(const Mesh& other) : Mesh() {
  vertices = other.vertices;
  indices = other.indices;
}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    vertices = other.vertices;
    indices = other.indices;
    MarkChanged();
  }
  return *this;
}

const Mesh::Bounds& Mesh::BoundingSphere() const {
  if (boundsVersion_ == version_) return bounds_;
  boundsVersion_ = version_;
  bounds_ = {};
  if (vertices.empty()) return bounds_;
  Vec3 lo = vertices.front().position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_.centre = (lo + hi) * 0.5f;
  for (const MeshVertex& v : vertices)
    bounds_.radius = std::max(bounds_.radius, glm::length(v.position - bounds_.centre));
  return bounds_;
}

void Mesh::SetColour(Vec4 colour) {
  for (MeshVertex& v : vertices) {
    v.r = ToByte(colour.r);
    v.g = ToByte(colour.g);
    v.b = ToByte(colour.b);
    v.a = ToByte(colour.a);
  }
  MarkChanged();
}

MeshPtr Mesh::Box(Vec3 size, Vec4 colour) {
  auto m = std::make_shared<Mesh>();
  const Vec3 half = size * 0.5f;
  // Each face: its normal and one axis in its plane; the other axis makes (u, v, n) right-handed.
  const Vec3 faces[6][2] = {{{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                            {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}},
                            {{0, 0, 1}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}}};
  for (const auto& face : faces) {
    const Vec3 n = face[0], u = face[1], v = glm::cross(n, u);
    const Vec3 c = n * half, du = u * glm::dot(glm::abs(u), half),
               dv = v * glm::dot(glm::abs(v), half);
    const auto b = static_cast<std::uint32_t>(m->vertices.size());
    m->vertices.push_back(MakeVertex(c - du - dv, n, colour));
    m->vertices.push_back(MakeVertex(c + du - dv, n, colour));
    m->vertices.push_back(MakeVertex(c + du + dv, n, colour));
    m->vertices.push_back(MakeVertex(c - du + dv, n, colour));
    m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  return m;
}

MeshPtr Mesh::Sphere(float radius, int segments, int rings, Vec4 colour) {
  segments = std::max(segments, kMinSegments);
  rings = std::max(rings, kMinRings);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back(
        {radius * std::sin(phi), radius * std::cos(phi), std::sin(phi), std::cos(phi)});
  }
  auto m = std::make_shared<Mesh>();
  Lathe(*m, profile, segments, colour);
  return m;
}

MeshPtr Mesh::Cylinder(float radius, float height, int segments, Vec4 colour) {
  segments = std::max(segments, kMinSegments);
  const float h = height * 0.5f;
  auto m = std::make_shared<Mesh>();
  Lathe(*m, {{radius, h, 1, 0}, {radius, -h, 1, 0}}, segments, colour);
  Disc(*m, radius, h, true, segments, colour);
  Disc(*m, radius, -h, false, segments, colour);
  return m;
}

MeshPtr Mesh::Cone(float radius, float height, int segments, Vec4 colour) {
  segments = std::max(segments, kMinSegments);
  const float h = height * 0.5f;
  auto m = std::make_shared<Mesh>();
  // The side's normal leans up by the slope: (height, radius) in (radial, y).
  Lathe(*m, {{0.0f, h, height, radius}, {radius, -h, height, radius}}, segments, colour);
  Disc(*m, radius, -h, false, segments, colour);
  return m;
}

MeshPtr Mesh::Capsule(float radius, float height, int segments, int rings, Vec4 colour) {
  segments = std::max(segments, kMinSegments);
  rings = std::max(rings, kMinRings);
  const float centre = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> profile;
  for (int half = 0; half < 2; ++half) {
    const float cy = half == 0 ? centre : -centre;
    for (int k = 0; k <= rings; ++k) {
      const float phi = kPi * 0.5f * (static_cast<float>(half) + static_cast<float>(k) / rings);
      profile.push_back(
          {radius * std::sin(phi), cy + radius * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
  }
  auto m = std::make_shared<Mesh>();
  Lathe(*m, profile, segments, colour);
  return m;
}

MeshPtr Mesh::Plane(Vec2 size, int subdivisions, Vec4 colour) {
  subdivisions = std::max(subdivisions, 1);
  auto m = std::make_shared<Mesh>();
  const auto row = static_cast<std::uint32_t>(subdivisions + 1);
  for (int i = 0; i <= subdivisions; ++i)
    for (int j = 0; j <= subdivisions; ++j) {
      const float x = size.x * (static_cast<float>(i) / subdivisions - 0.5f);
      const float z = size.y * (static_cast<float>(j) / subdivisions - 0.5f);
      m->vertices.push_back(MakeVertex({x, 0.0f, z}, {0, 1, 0}, colour));
    }
  for (std::uint32_t i = 0; i < row - 1; ++i)
    for (std::uint32_t j = 0; j < row - 1; ++j) {
      const std::uint32_t a = i * row + j, b = a + row, c = a + 1, d = b + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

MeshPtr Mesh::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                    Vec4 colour) {
  majorSegments = std::max(majorSegments, kMinSegments);
  minorSegments = std::max(minorSegments, kMinSegments);
  auto m = std::make_shared<Mesh>();
  const auto row = static_cast<std::uint32_t>(minorSegments + 1);
  for (int i = 0; i <= majorSegments; ++i) {
    const float u = 2.0f * kPi * static_cast<float>(i) / majorSegments;
    const Vec3 radial(std::cos(u), 0.0f, std::sin(u));
    for (int j = 0; j <= minorSegments; ++j) {
      const float v = 2.0f * kPi * static_cast<float>(j) / minorSegments;
      const Vec3 n = radial * std::cos(v) + Vec3(0, 1, 0) * std::sin(v);
      m->vertices.push_back(MakeVertex(radial * majorRadius + n * minorRadius, n, colour));
    }
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(majorSegments); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(minorSegments); ++j) {
      const std::uint32_t a = i * row + j, av = a + 1, au = a + row, auv = au + 1;
      m->indices.insert(m->indices.end(), {a, av, au, au, av, auv});
    }
  return m;
}

MeshPtr Mesh::Merge(std::span<const Part> parts) {
  auto m = std::make_shared<Mesh>();
  std::size_t vertexCount = 0, indexCount = 0;
  for (const Part& p : parts)
    if (p.mesh) vertexCount += p.mesh->vertices.size(), indexCount += p.mesh->indices.size();
  m->vertices.reserve(vertexCount);
  m->indices.reserve(indexCount);
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    const auto base = static_cast<std::uint32_t>(m->vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    for (const MeshVertex& src : p.mesh->vertices) {
      MeshVertex v = src;
      v.position = Vec3(p.transform * Vec4(src.position, 1.0f));
      const Vec3 n = normalMatrix * src.normal;
      v.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : src.normal;
      v.r = ToByte(src.r / 255.0f * p.colour.r);
      v.g = ToByte(src.g / 255.0f * p.colour.g);
      v.b = ToByte(src.b / 255.0f * p.colour.b);
      v.a = ToByte(src.a / 255.0f * p.colour.a);
      m->vertices.push_back(v);
    }
    // A mirroring transform turns triangles inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.0f;
    const auto& src = p.mesh->indices;
    for (std::size_t i = 0; i + 2 < src.size(); i += 3) {
      if (mirrored)
        m->indices.insert(m->indices.end(), {base + src[i], base + src[i + 2], base + src[i + 1]});
      else
        m->indices.insert(m->indices.end(), {base + src[i], base + src[i + 1], base + src[i + 2]});
    }
  }
  return m;
}

}  // namespace engine
