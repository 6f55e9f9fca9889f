#include "engine/backends/sdl_gles/gl_post_process.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl_gles/gl_objects.h"
#include "engine/backends/sdl_gles/gl_shaders.h"

namespace engine {
namespace {
constexpr int kBloomDownscale = 4;
constexpr GLsizei kFullScreenVertices = 3;
}  // namespace

GlPostProcess::~GlPostProcess() {
  GLuint fbos[] = {sceneFbo_, bloomFbo_[0], bloomFbo_[1]};
  GLuint textures[] = {sceneColour_, bloomColour_[0], bloomColour_[1]};
  glDeleteFramebuffers(3, fbos);
  glDeleteTextures(3, textures);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteProgram(bright_);
  glDeleteProgram(blur_);
  glDeleteProgram(composite_);
}

bool GlPostProcess::Init(std::string& error) {
  using namespace gl_shaders;
  bright_ = gl::NewProgram(kFullScreenVertex, kBrightFragment, error);
  if (!bright_) return false;
  blur_ = gl::NewProgram(kFullScreenVertex, kBlurFragment, error);
  if (!blur_) return false;
  composite_ = gl::NewProgram(kFullScreenVertex, kCompositeFragment, error);
  if (!composite_) return false;
  brightSource_ = glGetUniformLocation(bright_, "uSource");
  brightTexel_ = glGetUniformLocation(bright_, "uTexel");
  brightThreshold_ = glGetUniformLocation(bright_, "uThreshold");
  blurSource_ = glGetUniformLocation(blur_, "uSource");
  blurStep_ = glGetUniformLocation(blur_, "uStep");
  compScene_ = glGetUniformLocation(composite_, "uScene");
  compBloom_ = glGetUniformLocation(composite_, "uBloom");
  compBloomIntensity_ = glGetUniformLocation(composite_, "uBloomIntensity");
  compExposure_ = glGetUniformLocation(composite_, "uExposure");
  compContrast_ = glGetUniformLocation(composite_, "uContrast");
  compSaturation_ = glGetUniformLocation(composite_, "uSaturation");
  compTint_ = glGetUniformLocation(composite_, "uTint");
  compVignette_ = glGetUniformLocation(composite_, "uVignette");

  sceneFbo_ = gl::NewFramebuffer();
  sceneColour_ = gl::NewRenderTexture();
  sceneDepth_ = gl::NewRenderbuffer();
  for (int i = 0; i < 2; ++i) {
    bloomFbo_[i] = gl::NewFramebuffer();
    bloomColour_[i] = gl::NewRenderTexture();
  }
  return true;
}

void GlPostProcess::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  bloomWidth_ = std::max(width / kBloomDownscale, 1);
  bloomHeight_ = std::max(height / kBloomDownscale, 1);
  glBindTexture(GL_TEXTURE_2D, sceneColour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, bloomColour_[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bloomWidth_, bloomHeight_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomColour_[i], 0);
  }
}

void GlPostProcess::BeginScene(int width, int height) {
  if (width != width_ || height != height_) Resize(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, width, height);
}

int GlPostProcess::Composite(const VolumeProfile& profile, GLuint emptyVao) {
  int draws = 0;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao);
  glActiveTexture(GL_TEXTURE0);

  const bool bloom = profile.bloom.enabled && profile.bloom.intensity > 0.0f;
  if (bloom) {
    glViewport(0, 0, bloomWidth_, bloomHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
    glUseProgram(bright_);
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glUniform1i(brightSource_, 0);
    glUniform2f(brightTexel_, 1.0f / static_cast<float>(width_),
                1.0f / static_cast<float>(height_));
    glUniform1f(brightThreshold_, std::clamp(profile.bloom.threshold, 0.0f, 1.0f));
    glDrawArrays(GL_TRIANGLES, 0, kFullScreenVertices);
    ++draws;
    glUseProgram(blur_);
    glUniform1i(blurSource_, 0);
    const float stepX = 1.0f / static_cast<float>(bloomWidth_);
    const float stepY = 1.0f / static_cast<float>(bloomHeight_);
    for (int pass = 0; pass < 2; ++pass) {  // horizontal into 1, vertical back into 0
      glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[1 - pass]);
      glBindTexture(GL_TEXTURE_2D, bloomColour_[pass]);
      glUniform2f(blurStep_, pass == 0 ? stepX : 0.0f, pass == 0 ? 0.0f : stepY);
      glDrawArrays(GL_TRIANGLES, 0, kFullScreenVertices);
      ++draws;
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glUseProgram(composite_);
  glBindTexture(GL_TEXTURE_2D, sceneColour_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloom ? bloomColour_[0] : sceneColour_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(compScene_, 0);
  glUniform1i(compBloom_, 1);
  glUniform1f(compBloomIntensity_, bloom ? profile.bloom.intensity : 0.0f);
  const ColourGradingSettings& g = profile.colourGrading;
  glUniform1f(compExposure_, g.enabled ? std::exp2(g.exposure) : 1.0f);
  glUniform1f(compContrast_, g.enabled ? g.contrast : 1.0f);
  glUniform1f(compSaturation_, g.enabled ? g.saturation : 1.0f);
  const Vec3 tint = g.enabled ? g.tint : Vec3(1.0f);
  glUniform3f(compTint_, tint.r, tint.g, tint.b);
  glUniform1f(compVignette_,
              profile.vignette.enabled ? std::clamp(profile.vignette.intensity, 0.0f, 1.0f) : 0.0f);
  glDrawArrays(GL_TRIANGLES, 0, kFullScreenVertices);
  return draws + 1;
}

}  // namespace engine
