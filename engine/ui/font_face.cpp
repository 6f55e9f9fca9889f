#include "engine/ui/font_face.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/core/log.h"

// Private to this file, so another module's copy of the library cannot clash with ours.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";
constexpr std::array<const char*, 4> kFontFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                                   "DejaVuSans-Oblique.ttf",
                                                   "DejaVuSans-BoldOblique.ttf"};

}  // namespace

// The file is mapped, not read: a face touches only the tables and glyphs it uses, so most of
// its 0.7 MB never takes memory (and what does is the page cache's, shared and droppable).
struct FontFace::Impl {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;

  ~Impl() {
    if (data) munmap(const_cast<unsigned char*>(data), size);
  }
};

FontFace::~FontFace() = default;

std::string FontFace::PathOf(FontStyle style) {
  return std::string(kFontDirectory) + kFontFiles[static_cast<std::size_t>(style)];
}

std::unique_ptr<FontFace> FontFace::Load(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* mapped =
        mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      impl->data = static_cast<const unsigned char*>(mapped);
      impl->size = static_cast<std::size_t>(st.st_size);
    }
  }
  close(fd);
  const int offset = impl->data ? stbtt_GetFontOffsetForIndex(impl->data, 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data, offset)) {
    Log::Error("Font '" + path + "' is not a readable TrueType file");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  auto face = std::unique_ptr<FontFace>(new FontFace());
  face->impl_ = std::move(impl);
  return face;
}

const FontFace* FontFace::Get(FontStyle style) {
  // Each face is mapped when first asked for: a run that sets no italic maps no italic face.
  static std::array<std::once_flag, kFontFiles.size()> once;
  static std::array<std::unique_ptr<FontFace>, kFontFiles.size()> faces;
  const auto i = static_cast<std::size_t>(style);
  std::call_once(once[i], [i] {
    faces[i] = Load(PathOf(static_cast<FontStyle>(i)));
    if (i == 0 && !faces[0]) Log::Error("UI font '" + PathOf(FontStyle::Regular) + "' is missing");
  });
  if (faces[i] || style == FontStyle::Regular) return faces[i].get();
  return Get(FontStyle::Regular);
}

float FontFace::Scale(float pixelSize) const {
  return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

float FontFace::Ascent(float pixelSize) const {
  return static_cast<float>(impl_->ascent) * Scale(pixelSize);
}
float FontFace::Descent(float pixelSize) const {
  return static_cast<float>(impl_->descent) * Scale(pixelSize);
}
float FontFace::LineGap(float pixelSize) const {
  return static_cast<float>(impl_->lineGap) * Scale(pixelSize);
}

float FontFace::Advance(char32_t codepoint, float pixelSize) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  return static_cast<float>(advance) * Scale(pixelSize);
}

float FontFace::Kerning(char32_t left, char32_t right, float pixelSize) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                          static_cast<int>(right))) *
         Scale(pixelSize);
}

void FontFace::Rasterize(char32_t codepoint, float pixelSize, GlyphBitmap& out) const {
  const float scale = Scale(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), scale, scale, &x0, &y0,
                              &x1, &y1);
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.xOffset = x0;
  out.yOffset = y0;
  out.coverage.assign(static_cast<std::size_t>(std::max(0, out.width * out.height)), 0);
  if (out.width <= 0 || out.height <= 0) {
    out.width = out.height = 0;
    return;
  }
  stbtt_MakeCodepointBitmap(&impl_->info, out.coverage.data(), out.width, out.height, out.width,
                            scale, scale, static_cast<int>(codepoint));
}

}  // namespace engine
