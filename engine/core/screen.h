#pragma once
// Size of the drawable screen in pixels. Headless runs use the phone reference of 1080 x 1920; the
// window backend sets the real size every frame.
namespace engine {

struct Screen {
  static int Width();
  static int Height();
  static void SetSize(int width, int height);
};

}  // namespace engine
