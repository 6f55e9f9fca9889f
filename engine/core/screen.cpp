#include "engine/core/screen.h"

namespace engine {
namespace {
int g_width = 1080;
int g_height = 1920;
}  // namespace

int Screen::Width() {
  return g_width;
}
int Screen::Height() {
  return g_height;
}
void Screen::SetSize(int width, int height) {
  if (width > 0) g_width = width;
  if (height > 0) g_height = height;
}

}  // namespace engine
