#include "engine/backends/sdl_gles/gl_post_process.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl_gles/gl_objects.h"
#include "engine/backends/sdl_gles/gl_shaders.h"

namespace engine {
namespace {
// Bloom is wide and soft, so an eighth of the size loses nothing one sees and costs little.
constexpr int kBloomDownscale = 8;
constexpr GLsizei kFullScreenVertices = 3;
// The shaders' tap counts, passed in so their loops stay loops (see gl_shaders.h).
constexpr GLint kBrightTapsPerSide = kBloomDownscale / 2;
}  // namespace

GlPostProcess::~GlPostProcess() {
  GLuint fbos[] = {sceneFbo_, bloomFbo_, blurFbo_};
  GLuint textures[] = {sceneColour_, bloomColour_, blurColour_};
  glDeleteFramebuffers(3, fbos);
  glDeleteTextures(3, textures);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteProgram(bloom_);
  glDeleteProgram(composite_);
}

bool GlPostProcess::Ready(std::string& error) {
  if (composite_) return true;
  using namespace gl_shaders;
  bloom_ = gl::NewProgram(kFullScreenVertex, kBloomFragment, error);
  if (!bloom_) return false;
  composite_ = gl::NewProgram(kFullScreenVertex, kCompositeFragment, error);
  if (!composite_) return false;
  bloomSource_ = glGetUniformLocation(bloom_, "uSource");
  bloomBlur_ = glGetUniformLocation(bloom_, "uBlur");
  bloomTexel_ = glGetUniformLocation(bloom_, "uTexel");
  bloomThreshold_ = glGetUniformLocation(bloom_, "uThreshold");
  bloomTaps_ = glGetUniformLocation(bloom_, "uTapsPerSide");
  compScene_ = glGetUniformLocation(composite_, "uScene");
  compBloom_ = glGetUniformLocation(composite_, "uBloom");
  compBloomIntensity_ = glGetUniformLocation(composite_, "uBloomIntensity");
  compGradeScale_ = glGetUniformLocation(composite_, "uGradeScale");
  compGradeOffset_ = glGetUniformLocation(composite_, "uGradeOffset");
  compSaturation_ = glGetUniformLocation(composite_, "uSaturation");
  compVignette_ = glGetUniformLocation(composite_, "uVignette");

  return true;
}

bool GlPostProcess::Init(std::string&) {
  sceneFbo_ = gl::NewFramebuffer();
  sceneColour_ = gl::NewRenderTexture();
  sceneDepth_ = gl::NewRenderbuffer();
  bloomFbo_ = gl::NewFramebuffer();
  bloomColour_ = gl::NewRenderTexture();
  // Read only by the blur's texelFetch, but filtered as the scene is (as every render texture is
  // made): the bloom program's two passes then read a texture of one kind and share one compiled
  // variant, where filters that differ would compile a second.
  blurFbo_ = gl::NewFramebuffer();
  blurColour_ = gl::NewRenderTexture();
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
  glBindTexture(GL_TEXTURE_2D, bloomColour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bloomWidth_, bloomHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomColour_, 0);
  glBindTexture(GL_TEXTURE_2D, blurColour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bloomWidth_, bloomHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurColour_, 0);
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
  gl::BlendAsCopy();
  glBindVertexArray(emptyVao);
  glActiveTexture(GL_TEXTURE0);

  // The bright part of the scene shrunk into the small target and blurred there, then the
  // composite that adds it while copying the scene to the screen: the blur costs an eighth of
  // the screen's width and height, not four more taps in every pixel of it.
  const bool bloom = profile.bloom.enabled && profile.bloom.intensity > 0.0f;
  if (bloom) {
    glViewport(0, 0, bloomWidth_, bloomHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_);
    glUseProgram(bloom_);
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glUniform1i(bloomSource_, 0);
    glUniform1i(bloomBlur_, 0);
    glUniform2f(bloomTexel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glUniform1f(bloomThreshold_, std::clamp(profile.bloom.threshold, 0.0f, 1.0f));
    glUniform1i(bloomTaps_, kBrightTapsPerSide);
    glDrawArrays(GL_TRIANGLES, 0, kFullScreenVertices);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
    glBindTexture(GL_TEXTURE_2D, bloomColour_);
    glUniform1i(bloomBlur_, 1);
    glDrawArrays(GL_TRIANGLES, 0, kFullScreenVertices);
    draws += 2;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glUseProgram(composite_);
  glBindTexture(GL_TEXTURE_2D, sceneColour_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloom ? blurColour_ : sceneColour_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(compScene_, 0);
  glUniform1i(compBloom_, 1);
  glUniform1f(compBloomIntensity_, bloom ? profile.bloom.intensity : 0.0f);
  // Exposure and tint scale each channel and contrast scales about mid-grey: one scale and one
  // offset, c * exposure * tint * contrast + (1 - contrast) / 2.
  const ColourGradingSettings& g = profile.colourGrading;
  const Vec3 scale = g.enabled ? std::exp2(g.exposure) * g.tint * g.contrast : Vec3(1.0f);
  glUniform3f(compGradeScale_, scale.r, scale.g, scale.b);
  glUniform1f(compGradeOffset_, g.enabled ? 0.5f * (1.0f - g.contrast) : 0.0f);
  glUniform1f(compSaturation_, g.enabled ? g.saturation : 1.0f);
  glUniform1f(compVignette_,
              profile.vignette.enabled ? std::clamp(profile.vignette.intensity, 0.0f, 1.0f) : 0.0f);
  glDrawArrays(GL_TRIANGLES, 0, kFullScreenVertices);
  glDisable(GL_BLEND);
  return draws + 1;
}

}  // namespace engine
