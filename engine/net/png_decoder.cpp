#include "engine/net/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Text, colour profiles and the rest are skipped, so this only bounds what libpng still reads.
constexpr png_alloc_size_t kMaxChunkBytes = 64u * 1024u;
constexpr png_uint_32 kMaxChunkCount = 64;

// Everything with a destructor lives here, outside the function that calls setjmp, so the
// longjmp out of libpng skips no destructor.
struct PngRead {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  std::string message;
  std::string warning;
  bool keepPixels = true;  // off: every row is read and checked into one reused row
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

PngRead& StateOf(png_structp png) {
  return *static_cast<PngRead*>(png_get_io_ptr(png));
}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  PngRead& s = StateOf(png);
  if (length > s.bytes.size() - s.position) png_error(png, "file ends early");
  std::memcpy(data, s.bytes.data() + s.position, length);
  s.position += length;
}

void OnError(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngRead*>(png_get_error_ptr(png));
  s->message = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngRead*>(png_get_error_ptr(png));
  if (s->warning.empty()) s->warning = message;
}

// Returns false with s.message set when libpng gives up. Only plain values live in this frame.
bool ReadWithin(PngRead& s, int maxSide) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, &ReadBytes);
  png_set_user_limits(s.png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
  png_set_chunk_cache_max(s.png, kMaxChunkCount);
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(s.png, s.info);

  png_set_expand(s.png);  // palette and small grey depths to 8 bits, tRNS to alpha
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);

  const png_uint_32 width = png_get_image_width(s.png, s.info);
  const png_uint_32 height = png_get_image_height(s.png, s.info);
  const std::size_t stride = static_cast<std::size_t>(width) * kRgbaChannels;
  if (png_get_rowbytes(s.png, s.info) != stride) png_error(s.png, "unexpected pixel layout");
  if (!s.keepPixels) {
    // What png_read_image does, every pass of every row, into one row: the same checks.
    s.pixels.resize(stride);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(s.png, s.pixels.data(), nullptr);
    return true;
  }
  s.pixels.resize(stride * height);
  s.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) s.rows[y] = s.pixels.data() + stride * y;
  png_read_image(s.png, s.rows.data());
  return true;
}

bool ReadPng(std::span<const std::uint8_t> bytes, int maxSide, std::vector<std::uint8_t>* pixels,
             int& outWidth, int& outHeight, std::string& error) {
  PngRead s;
  s.bytes = bytes;
  s.keepPixels = pixels != nullptr;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, &OnError, &OnWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.png || !s.info) {
    png_destroy_read_struct(&s.png, nullptr, nullptr);
    error = "image could not be decoded: out of memory";
    return false;
  }
  const bool read = ReadWithin(s, std::max(maxSide, 1));
  const int width = static_cast<int>(png_get_image_width(s.png, s.info));
  const int height = static_cast<int>(png_get_image_height(s.png, s.info));
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  if (!read) {
    // The header check names its reason in a warning before it fails.
    error = "image could not be decoded: " + s.message;
    if (!s.warning.empty()) error += " (" + s.warning + ")";
    return false;
  }
  outWidth = width;
  outHeight = height;
  if (pixels) *pixels = std::move(s.pixels);
  return true;
}

}  // namespace

bool DecodePng(std::span<const std::uint8_t> bytes, int maxSide, TexturePtr& out,
               std::string& error) {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  if (!ReadPng(bytes, maxSide, &pixels, width, height, error)) return false;
  out = std::make_shared<Texture>(width, height, std::move(pixels));
  return true;
}

bool CheckPng(std::span<const std::uint8_t> bytes, int maxSide, int& width, int& height,
              std::string& error) {
  return ReadPng(bytes, maxSide, nullptr, width, height, error);
}

}  // namespace engine
