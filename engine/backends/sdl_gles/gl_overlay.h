#pragma once
// Draws the UI's overlay list over the finished picture: one draw call per batch, alpha-blended.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/overlay.h"

namespace engine {

class GlOverlay {
 public:
  GlOverlay() = default;
  ~GlOverlay();
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;

  bool Init(std::string& error);
  // Returns the draw calls made; a malformed list is refused with an error line.
  int Draw(const OverlayDrawList& list, int width, int height);

 private:
  GLuint Bind(const Texture* texture);
  void UploadCoverage(const Texture& texture);  // into the bound texture
  bool Valid(const OverlayDrawList& list);

  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  GLint screen_ = -1, sampler_ = -1;
  // Names this backend made, by texture: a handle left by another backend is not trusted.
  std::unordered_map<GLuint, const Texture*> uploaded_;
  std::vector<std::uint8_t> strip_;  // UploadCoverage's rows, reused
  bool reportedBadList_ = false;
};

}  // namespace engine
