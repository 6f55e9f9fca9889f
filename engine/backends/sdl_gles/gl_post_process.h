#pragma once
// The offscreen pass: the scene is drawn into a texture, then bloom, colour grading and vignette
// are applied while copying it to the screen. Targets are made once and resized in place.
#include <GLES3/gl3.h>

#include <string>

#include "engine/render/volume_profile.h"

namespace engine {

class GlPostProcess {
 public:
  GlPostProcess() = default;
  ~GlPostProcess();
  GlPostProcess(const GlPostProcess&) = delete;
  GlPostProcess& operator=(const GlPostProcess&) = delete;

  bool Init(std::string& error);
  // Compiles its two programs when first called (the first post-processed frame).
  bool Ready(std::string& error);
  // Binds the scene target at the given size; the caller then clears and draws the scene.
  void BeginScene(int width, int height);
  // Draws the processed picture into framebuffer 0; returns the draw calls it made.
  int Composite(const VolumeProfile& profile, GLuint emptyVao);

 private:
  void Resize(int width, int height);

  GLuint sceneFbo_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
  // An eighth of the size: the bright part of the scene, then that blurred.
  GLuint bloomFbo_ = 0, bloomColour_ = 0, blurFbo_ = 0, blurColour_ = 0;
  int width_ = 0, height_ = 0, bloomWidth_ = 0, bloomHeight_ = 0;

  GLuint bloom_ = 0, composite_ = 0;
  GLint bloomSource_ = -1, bloomBlur_ = -1, bloomTexel_ = -1, bloomThreshold_ = -1, bloomTaps_ = -1;
  GLint compScene_ = -1, compBloom_ = -1, compBloomIntensity_ = -1, compGradeScale_ = -1,
        compGradeOffset_ = -1, compSaturation_ = -1, compVignette_ = -1;
};

}  // namespace engine
