#pragma once
// The OpenGL ES 3 backend. Needs a current GL context (engine::Window makes one) when it is built,
// while it draws and when it is destroyed. Objects are made on first use and reused afterwards.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backends/sdl_gles/gl_overlay.h"
#include "engine/backends/sdl_gles/gl_post_process.h"
#include "engine/render/render_frame.h"

namespace engine {

class GlRenderBackend : public RenderBackend {
 public:
  GlRenderBackend();
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  // False when there was no context or a shader failed (each is compiled on its first draw); it
  // then draws nothing (the reason was logged and is kept in Error()).
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }

  bool Draws() const override { return ok_; }
  // Meshes whose buffers this backend holds.
  std::size_t UploadedMeshCount() const { return meshes_.size(); }
  void Render(const FrameData& frame, RenderStats& stats) override;

 private:
  bool Init();
  // Each Ready* compiles its program on the first draw that needs it; false (and Ok() false) on
  // failure.
  bool Ready(bool ready);
  bool Compile(GLuint& program, const char* vertex, const char* fragment);
  bool ReadySky();
  bool ReadyMesh();
  bool ReadyParticle();
  void WarmUp();
  void DrawSky(const FrameData& frame, RenderStats& stats);
  void DrawMeshes(const FrameData& frame, const std::vector<MeshDraw>& draws, RenderStats& stats);
  void DrawParticles(const FrameData& frame, RenderStats& stats);
  // The buffers of one mesh, made on its first draw and refilled when its version moves on.
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    unsigned indexCount = 0;
    unsigned version = 0;  // Mesh::Version() the buffers hold
    std::weak_ptr<const void> alive;
  };
  // nullptr when the mesh has nothing to draw.
  const MeshBuffers* Upload(const Mesh& mesh);
  void DeleteDeadMeshes();
  static void DeleteBuffers(const MeshBuffers& b);

  bool ok_ = false;
  int framesRendered_ = 0;  // counted up to 2
  bool firstFrameDrewScene_ = false;
  std::string error_;
  std::unordered_map<MeshId, MeshBuffers> meshes_;
  GLuint emptyVao_ = 0;

  GLuint sky_ = 0;
  struct {
    GLint invViewProj, zenith, horizon, ground, exponent, sunDir, sunRadius, sunColour, starDensity,
        starBrightness;
  } skyU_{};

  GLuint mesh_ = 0;
  struct {
    GLint model, viewProj, normalMatrix, baseColour, useVertexColour, emissive, specular, lightDir,
        lightColour, ambient, reflectionTint, cameraPos, fogColour, fogParams, opaque;
  } meshU_{};

  GLuint particle_ = 0, particleVao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
  struct {
    GLint viewProj, right, up, additive;
  } particleU_{};

  GlPostProcess post_;
  GlOverlay overlay_;
};

}  // namespace engine
