#include "engine/backends/sdl_gles/gl_overlay.h"

#include <algorithm>
#include <cstddef>

#include "engine/backends/sdl_gles/gl_objects.h"
#include "engine/backends/sdl_gles/gl_shaders.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr std::size_t kBytesPerPixel = 4;
// A coverage-only texture goes up as white RGBA this many rows at a time, through one small
// buffer, rather than as a whole RGBA copy made for the upload.
constexpr int kCoverageStripRows = 16;
}  // namespace

GlOverlay::~GlOverlay() {
  for (auto& [name, texture] : uploaded_) glDeleteTextures(1, &name);
  glDeleteTextures(1, &white_);
  GLuint buffers[] = {vbo_, ibo_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

bool GlOverlay::Init(std::string& error) {
  program_ = gl::NewProgram(gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment, error);
  if (!program_) return false;
  screen_ = glGetUniformLocation(program_, "uScreen");
  sampler_ = glGetUniformLocation(program_, "uTexture");
  vao_ = gl::NewVertexArray();
  vbo_ = gl::NewBuffer();
  ibo_ = gl::NewBuffer();
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
  gl::VertexAttribute(0, 2, GL_FLOAT, stride, offsetof(OverlayVertex, x));
  gl::VertexAttribute(1, 2, GL_FLOAT, stride, offsetof(OverlayVertex, u));
  gl::VertexAttribute(2, 4, GL_UNSIGNED_BYTE, stride, offsetof(OverlayVertex, r));
  glBindVertexArray(0);

  const unsigned char white[kBytesPerPixel] = {255, 255, 255, 255};
  white_ = gl::NewRenderTexture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  return true;
}

GLuint GlOverlay::Bind(const Texture* texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return white_;
  auto it = uploaded_.find(texture->gpuHandle);
  const bool known = texture->gpuHandle != 0 && it != uploaded_.end() && it->second == texture;
  if (known && texture->gpuVersion == texture->Version()) {
    glBindTexture(GL_TEXTURE_2D, texture->gpuHandle);
    return texture->gpuHandle;
  }
  // Pixels are read only for an upload: a picture decoded when first drawn lets them go after.
  const std::size_t expected = static_cast<std::size_t>(texture->Width()) *
                               static_cast<std::size_t>(texture->Height()) *
                               texture->BytesPerPixel();
  if (texture->Pixels().size() != expected)
    return white_;  // an image that failed to decode draws as its plain colour
  if (!known) {
    texture->gpuHandle = gl::NewRenderTexture();
    uploaded_[texture->gpuHandle] = texture;
  }
  glBindTexture(GL_TEXTURE_2D, texture->gpuHandle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (texture->CoverageOnly()) {
    UploadCoverage(*texture);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
  }
  texture->gpuVersion = texture->Version();
  texture->ReleaseMadePixels();
  return texture->gpuHandle;
}

void GlOverlay::UploadCoverage(const Texture& texture) {
  const auto width = static_cast<std::size_t>(texture.Width());
  const int height = texture.Height();
  const std::uint8_t* alpha = texture.Pixels().data();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  strip_.resize(width * kCoverageStripRows * kBytesPerPixel);
  for (int y = 0; y < height; y += kCoverageStripRows) {
    const int rows = std::min(kCoverageStripRows, height - y);
    const std::size_t count = width * static_cast<std::size_t>(rows);
    const std::uint8_t* from = alpha + static_cast<std::size_t>(y) * width;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint8_t* to = &strip_[i * kBytesPerPixel];
      to[0] = to[1] = to[2] = 255;
      to[3] = from[i];
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, texture.Width(), rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    strip_.data());
  }
}

bool GlOverlay::Valid(const OverlayDrawList& list) {
  const std::size_t vertexCount = list.vertices.size();
  bool ok = true;
  for (std::uint32_t index : list.indices)
    if (index >= vertexCount) ok = false;
  for (const OverlayBatch& b : list.batches)
    if (static_cast<std::size_t>(b.firstIndex) + b.indexCount > list.indices.size()) ok = false;
  // One line per run of bad frames, not one per frame.
  if (!ok && !reportedBadList_)
    Log::Error("Overlay list refers past its vertices or indices; overlay not drawn");
  reportedBadList_ = !ok;
  return ok;
}

int GlOverlay::Draw(const OverlayDrawList& list, int width, int height) {
  if (list.batches.empty() || list.indices.empty() || !Valid(list)) return 0;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  gl::BlendPremultiplied();
  glUseProgram(program_);
  glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(sampler_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.vertices.size() * sizeof(OverlayVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  int draws = 0;
  for (const OverlayBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, Bind(b.texture));
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
    ++draws;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  return draws;
}

}  // namespace engine
