#pragma once
// The OpenGL ES 3 backend. Needs a current GL context (engine::Window makes one) when it is built,
// while it draws and when it is destroyed. Objects are made on first use and reused afterwards.
#include <GLES3/gl3.h>

#include <memory>
#include <string>

#include "engine/render/gl_overlay.h"
#include "engine/render/gl_post_process.h"
#include "engine/render/render_frame.h"

namespace engine {

class GlRenderBackend : public RenderBackend {
 public:
  GlRenderBackend();
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  // False when there was no context or a shader failed; it then draws nothing (the reason was
  // logged and is kept in Error()).
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }

  bool Draws() const override { return ok_; }
  void Render(const FrameData& frame, RenderStats& stats) override;

 private:
  bool Init();
  void DrawSky(const FrameData& frame, RenderStats& stats);
  void DrawMeshes(const FrameData& frame, const std::vector<MeshDraw>& draws, RenderStats& stats);
  void DrawParticles(const FrameData& frame, RenderStats& stats);
  bool Upload(const Mesh& mesh);
  void DeleteReleasedMeshes();

  bool ok_ = false;
  std::string error_;
  unsigned id_ = 0;  // stamped into the meshes this backend uploads
  GLuint emptyVao_ = 0;

  GLuint sky_ = 0;
  struct {
    GLint invViewProj, zenith, horizon, ground, exponent, sunDir, sunRadius, sunColour, starDensity,
        starBrightness;
  } skyU_{};

  GLuint mesh_ = 0;
  struct {
    GLint model, viewProj, normalMatrix, baseColour, useVertexColour, emissive, specular, lightDir,
        lightColour, ambient, reflectionTint, cameraPos, fogColour, fogParams;
  } meshU_{};

  GLuint particle_ = 0, particleVao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
  struct {
    GLint viewProj, right, up;
  } particleU_{};

  GlPostProcess post_;
  GlOverlay overlay_;
};

}  // namespace engine
