#include "engine/backends/sdl_gles/gl_render_backend.h"

#include <cstddef>
#include <vector>

#include "engine/backends/sdl_gles/gl_objects.h"
#include "engine/backends/sdl_gles/gl_shaders.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

constexpr GLsizei kFullScreenTriangle = 3;
constexpr GLsizei kQuadCorners = 4;
constexpr float kCorners[kQuadCorners * 2] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};

static_assert(sizeof(ParticleInstance) == 20,
              "the particle shader reads 16 bytes of floats + rgba8");

void SetMat4(GLint location, const Mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint location, Vec3 v) {
  glUniform3f(location, v.x, v.y, v.z);
}

}  // namespace

GlRenderBackend::GlRenderBackend() {
  ok_ = Init();
  if (!ok_) Log::Error("GL renderer unavailable: " + error_);
}

GlRenderBackend::~GlRenderBackend() {
  // Meshes still alive are uploaded afresh by whichever backend draws them next.
  for (const auto& [id, buffers] : meshes_) DeleteBuffers(buffers);
  GLuint buffers[] = {cornerVbo_, instanceVbo_};
  glDeleteBuffers(2, buffers);
  GLuint vaos[] = {particleVao_, emptyVao_};
  glDeleteVertexArrays(2, vaos);
  glDeleteProgram(sky_);
  glDeleteProgram(mesh_);
  glDeleteProgram(particle_);
}

bool GlRenderBackend::Init() {
  if (!glGetString(GL_VERSION)) {
    error_ = "no current GL context";
    return false;
  }
  if (!post_.Init(error_) || !overlay_.Init(error_)) return false;

  emptyVao_ = gl::NewVertexArray();
  particleVao_ = gl::NewVertexArray();
  cornerVbo_ = gl::NewBuffer();
  instanceVbo_ = gl::NewBuffer();
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);

  return true;
}

// The scene's programs are compiled when a frame first draws with them, so a frame compiles only
// what it draws: with a cold shader cache each one costs the driver a compile, and the boot frame
// draws only the UI. The UI's program, which every screen draws, is compiled at the start: made
// then, before a scene's allocations, the compiler's memory leaves the peak 1.5 MB lower than
// when it is made on the first frame. A program that fails stops the backend, as a failed start
// would.
bool GlRenderBackend::Ready(bool ready) {
  if (ready) return true;
  ok_ = false;
  Log::Error("GL renderer unavailable: " + error_);
  return false;
}

bool GlRenderBackend::Compile(GLuint& program, const char* vertex, const char* fragment) {
  program = gl::NewProgram(vertex, fragment, error_);
  return Ready(program != 0);
}

bool GlRenderBackend::ReadySky() {
  if (sky_) return true;
  if (!Compile(sky_, gl_shaders::kSkyVertex, gl_shaders::kSkyFragment)) return false;
  const auto u = [this](const char* name) { return glGetUniformLocation(sky_, name); };
  skyU_ = {u("uInvViewProj"), u("uZenith"),        u("uHorizon"),   u("uGround"),
           u("uExponent"),    u("uSunDir"),        u("uSunRadius"), u("uSunColour"),
           u("uStarDensity"), u("uStarBrightness")};
  return true;
}

bool GlRenderBackend::ReadyMesh() {
  if (mesh_) return true;
  if (!Compile(mesh_, gl_shaders::kMeshVertex, gl_shaders::kMeshFragment)) return false;
  const auto u = [this](const char* name) { return glGetUniformLocation(mesh_, name); };
  meshU_ = {u("uModel"),           u("uViewProj"),  u("uNormalMatrix"),   u("uBaseColour"),
            u("uUseVertexColour"), u("uEmissive"),  u("uSpecular"),       u("uLightDir"),
            u("uLightColour"),     u("uAmbient"),   u("uReflectionTint"), u("uCameraPos"),
            u("uFogColour"),       u("uFogParams"), u("uOpaque")};
  return true;
}

bool GlRenderBackend::ReadyParticle() {
  if (particle_) return true;
  if (!Compile(particle_, gl_shaders::kParticleVertex, gl_shaders::kParticleFragment)) return false;
  const auto u = [this](const char* name) { return glGetUniformLocation(particle_, name); };
  particleU_ = {u("uViewProj"), u("uRight"), u("uUp"), u("uAdditive")};
  return true;
}

void GlRenderBackend::DeleteBuffers(const MeshBuffers& b) {
  GLuint buffers[] = {b.vbo, b.ibo};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &b.vao);
}

// Meshes die whenever the game drops them; their buffers go at the start of the next frame.
void GlRenderBackend::DeleteDeadMeshes() {
  std::erase_if(meshes_, [](const auto& entry) {
    if (!entry.second.alive.expired()) return false;
    DeleteBuffers(entry.second);
    return true;
  });
}

const GlRenderBackend::MeshBuffers* GlRenderBackend::Upload(const Mesh& mesh) {
  auto [it, added] = meshes_.try_emplace(mesh.Id());
  MeshBuffers& g = it->second;
  if (added) {
    g.alive = mesh.Liveness();
    g.vao = gl::NewVertexArray();
    g.vbo = gl::NewBuffer();
    g.ibo = gl::NewBuffer();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl::VertexAttribute(0, 3, GL_FLOAT, stride, offsetof(MeshVertex, position));
    gl::VertexAttribute(1, 3, GL_FLOAT, stride, offsetof(MeshVertex, normal));
    gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, stride, offsetof(MeshVertex, r));
  }
  if (g.version != mesh.Version()) {
    g.version = mesh.Version();
    g.indexCount = 0;
    bool valid = true;
    for (std::uint32_t i : mesh.indices)
      if (i >= mesh.vertices.size()) valid = false;
    if (!valid) {
      Log::Error("Mesh has indices past its vertices; not drawn");
      return nullptr;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<unsigned>(mesh.indices.size());
  }
  return g.indexCount > 0 ? &g : nullptr;
}

void GlRenderBackend::Render(const FrameData& frame, RenderStats& stats) {
  stats = {};
  if (!ok_) return;
  const long createdBefore = gl::CreatedCount();
  DeleteDeadMeshes();

  // A first frame that drew only the UI (the boot's splash) leaves the scene's programs to be
  // compiled when a scene first draws with them: on a cold shader cache the menu's first frame
  // then stalls. The frame after it compiles them first, while the splash stands still.
  if (framesRendered_ < 2) {
    ++framesRendered_;
    if (framesRendered_ == 1)
      firstFrameDrewScene_ = frame.view.hasCamera;
    else if (!firstFrameDrewScene_)
      WarmUp();
  }

  const int width = frame.view.width > 0 ? frame.view.width : 1;
  const int height = frame.view.height > 0 ? frame.view.height : 1;
  const bool post = frame.postProcess != nullptr;
  if (post) {
    post_.BeginScene(width, height);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  const Vec4 clear = frame.view.hasCamera ? frame.view.clearColour : Vec4(0, 0, 0, 1);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (frame.view.hasCamera) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    DrawMeshes(frame, frame.opaque, stats);
    glDisable(GL_CULL_FACE);
    // The sky after the opaque meshes, on the far plane behind them: the depth test leaves out
    // the pixels they cover before the sky's costly shading instead of after.
    if (frame.view.clearToSky) DrawSky(frame, stats);
    glEnable(GL_BLEND);
    gl::BlendPremultiplied();
    glDepthMask(GL_FALSE);
    DrawMeshes(frame, frame.transparent, stats);
    DrawParticles(frame, stats);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  if (post && Ready(post_.Ready(error_))) {
    stats.drawCalls += post_.Composite(*frame.postProcess, emptyVao_);
    stats.postProcessed = true;
  }
  if (frame.overlay) stats.drawCalls += overlay_.Draw(*frame.overlay, width, height);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  stats.glObjectsCreated = static_cast<int>(gl::CreatedCount() - createdBefore);
}

// Renders a scene of one pixel straight to the screen (as the main menu draws on a first launch,
// which turns high graphics off): a mesh, the sky and a particle, so that the driver compiles
// every variant a scene's draws need. The frame's own clear then covers the pixel.
void GlRenderBackend::WarmUp() {
  Mesh triangle;
  triangle.vertices.resize(3);
  triangle.indices = {0, 1, 2};
  const Material material;
  RenderSettings settings;
  settings.skybox = std::make_shared<SkyboxMaterial>();
  FrameData scene;
  scene.view.width = scene.view.height = 1;
  scene.view.hasCamera = true;
  scene.view.clearToSky = true;
  scene.settings = &settings;
  scene.opaque.push_back({&triangle, &material, Mat4(1.0f), 0.0f});
  scene.particles.push_back({});
  scene.particleBatches.push_back({0, 1, false});
  RenderStats ignored;
  Render(scene, ignored);
}

void GlRenderBackend::DrawSky(const FrameData& frame, RenderStats& stats) {
  if (!ReadySky()) return;
  const SkyboxMaterial& sky = *frame.settings->skybox;
  glDepthMask(GL_FALSE);
  gl::BlendAsCopy();
  glUseProgram(sky_);
  SetMat4(skyU_.invViewProj, glm::inverse(frame.view.projection * frame.view.view));
  SetVec3(skyU_.zenith, sky.zenithColour);
  SetVec3(skyU_.horizon, sky.horizonColour);
  SetVec3(skyU_.ground, sky.groundColour);
  glUniform1f(skyU_.exponent, sky.gradientExponent);
  const bool sun = sky.sunSize > 0.0f && glm::dot(sky.sunDirection, sky.sunDirection) > 0.0f;
  SetVec3(skyU_.sunDir, sun ? glm::normalize(sky.sunDirection) : Vec3(0, 1, 0));
  glUniform1f(skyU_.sunRadius, sun ? glm::radians(sky.sunSize) : 0.0f);
  SetVec3(skyU_.sunColour, sky.sunColour);
  glUniform1f(skyU_.starDensity, glm::clamp(sky.starDensity, 0.0f, 1.0f));
  glUniform1f(skyU_.starBrightness, sky.starBrightness);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kFullScreenTriangle);
  glDisable(GL_BLEND);
  ++stats.drawCalls;
}

void GlRenderBackend::DrawMeshes(const FrameData& frame, const std::vector<MeshDraw>& draws,
                                 RenderStats& stats) {
  if (draws.empty() || !ReadyMesh()) return;
  const RenderSettings& s = *frame.settings;
  glUseProgram(mesh_);
  SetMat4(meshU_.viewProj, frame.view.projection * frame.view.view);
  SetVec3(meshU_.lightDir, frame.light.direction);
  SetVec3(meshU_.lightColour, frame.light.present ? frame.light.colour : Vec3(0.0f));
  SetVec3(meshU_.ambient, s.ambientColour);
  SetVec3(meshU_.reflectionTint, s.reflectionTint);
  SetVec3(meshU_.cameraPos, frame.view.cameraPosition);
  SetVec3(meshU_.fogColour, s.fog.colour);
  glUniform3f(meshU_.fogParams, s.fog.enabled ? 1.0f : 0.0f, s.fog.start, s.fog.end);
  for (const MeshDraw& d : draws) {
    const MeshBuffers* buffers = Upload(*d.mesh);
    if (!buffers) continue;
    const Material& m = *d.material;
    glBindVertexArray(buffers->vao);
    SetMat4(meshU_.model, d.model);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(meshU_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(meshU_.baseColour, m.baseColour.r, m.baseColour.g, m.baseColour.b, m.baseColour.a);
    glUniform1f(meshU_.useVertexColour, m.vertexColours ? 1.0f : 0.0f);
    glUniform1f(meshU_.opaque, m.transparent ? 0.0f : 1.0f);
    SetVec3(meshU_.emissive, m.emissive);
    glUniform1f(meshU_.specular, m.specular);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(buffers->indexCount), GL_UNSIGNED_INT,
                   nullptr);
    ++stats.drawCalls;
    ++stats.meshesDrawn;
  }
}

void GlRenderBackend::DrawParticles(const FrameData& frame, RenderStats& stats) {
  if (frame.particles.empty() || !ReadyParticle()) return;
  glUseProgram(particle_);
  SetMat4(particleU_.viewProj, frame.view.projection * frame.view.view);
  SetVec3(particleU_.right, frame.view.cameraRight);
  SetVec3(particleU_.up, frame.view.cameraUp);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(frame.particles.size() * sizeof(ParticleInstance)),
               frame.particles.data(), GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  for (const ParticleBatch& b : frame.particleBatches) {
    if (b.count == 0) continue;
    const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(ParticleInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, r)));
    glUniform1f(particleU_.additive, b.additive ? 1.0f : 0.0f);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, kQuadCorners, static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    stats.particlesDrawn += static_cast<int>(b.count);
  }
}

}  // namespace engine
