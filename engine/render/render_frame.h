#pragma once
// What the renderer hands its backend each frame: plain data, gathered from the components.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/render_settings.h"
#include "engine/render/volume_profile.h"

namespace engine {

struct MeshDraw {
  const Mesh* mesh;
  const Material* material;
  Mat4 model;
  float viewDepth;  // distance along the view direction; orders the draws
};

struct ParticleInstance {
  Vec3 position;  // world
  float size;
  std::uint8_t r, g, b, a;
};

struct ParticleBatch {
  std::uint32_t first = 0;  // into FrameData::particles
  std::uint32_t count = 0;
  bool additive = false;
};

struct FrameView {
  int width = 0, height = 0;  // pixels
  bool hasCamera = false;
  Mat4 view{1.0f}, projection{1.0f};
  Vec3 cameraPosition{0.0f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
  bool clearToSky = false;
  Vec4 clearColour{0, 0, 0, 1};
};

struct FrameLight {
  bool present = false;
  Vec3 direction{0, -1, 0};  // the way the light travels, unit length
  Vec3 colour{0.0f};         // colour times intensity
};

struct FrameData {
  FrameView view;
  FrameLight light;
  const RenderSettings* settings = nullptr;
  std::vector<MeshDraw> opaque;
  std::vector<MeshDraw> transparent;  // far to near
  std::vector<ParticleInstance> particles;
  std::vector<ParticleBatch> particleBatches;
  const VolumeProfile* postProcess = nullptr;  // nullptr: no offscreen pass
  const OverlayDrawList* overlay = nullptr;

  void Clear() {
    view = {};
    light = {};
    settings = nullptr;
    opaque.clear();
    transparent.clear();
    particles.clear();
    particleBatches.clear();
    postProcess = nullptr;
    overlay = nullptr;
  }
};

struct RenderStats {
  int drawCalls = 0;
  int glObjectsCreated = 0;  // buffers, textures, framebuffers, programs... made this frame
  int meshesDrawn = 0;
  int particlesDrawn = 0;
  bool postProcessed = false;
};

// Turns a frame into pixels (GL) or into nothing (headless).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool Draws() const = 0;
  virtual void Render(const FrameData& frame, RenderStats& stats) = 0;
};

// Headless: draws nothing and creates no GPU objects; the components still run.
class NullRenderBackend : public RenderBackend {
 public:
  bool Draws() const override { return false; }
  void Render(const FrameData&, RenderStats& stats) override { stats = {}; }
};

}  // namespace engine
