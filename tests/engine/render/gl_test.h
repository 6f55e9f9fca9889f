#pragma once
// Tests that draw real frames: one offscreen window (Mesa EGL, no display) per test suite, and a
// fresh runtime with a GL renderer per test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl_gles/gl_render_backend.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/render/renderer.h"
#include "tests/support/headless.h"

namespace render_testing {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// An RGBA8 picture, top row first, with a few statistics.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  // Mean colour (0..255) of a rectangle given in fractions of the picture.
  Rgb Mean(double x0, double y0, double x1, double y1) const {
    Rgb sum;
    long n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        sum.r += p[0], sum.g += p[1], sum.b += p[2];
        ++n;
      }
    if (n) sum.r /= n, sum.g /= n, sum.b /= n;
    return sum;
  }
  double MeanAbsDifference(const Picture& other) const {
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size() && i < other.rgba.size(); ++i)
      sum += std::abs(static_cast<int>(rgba[i]) - static_cast<int>(other.rgba[i]));
    return rgba.empty() ? 0 : sum / static_cast<double>(rgba.size());
  }
};

class GlTest : public testing_support::HeadlessTest {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window_ = engine::Window::Create({}, &error_).release();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(window_, nullptr)
        << "No OpenGL ES 3 window under SDL_VIDEODRIVER=offscreen (Mesa EGL, libegl-mesa0): "
        << error_;
    window_->PumpEvents();
  }

  engine::Window& Win() { return *window_; }
  engine::Renderer& InstallGl() {
    auto backend = std::make_unique<engine::GlRenderBackend>();
    EXPECT_TRUE(backend->Ok()) << backend->Error();
    return Rt().AddSubsystem(std::make_unique<engine::Renderer>(std::move(backend)));
  }
  // Runs frames (the last one is the picture) and reads it back.
  Picture Shoot(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      window_->PumpEvents();
      RunFrames(1);
      if (i + 1 < frames) window_->SwapBuffers();
    }
    Picture p{window_->DrawableWidth(), window_->DrawableHeight(), window_->ReadPixels()};
    window_->SwapBuffers();
    return p;
  }

  static inline engine::Window* window_ = nullptr;
  static inline std::string error_;
};

}  // namespace render_testing
