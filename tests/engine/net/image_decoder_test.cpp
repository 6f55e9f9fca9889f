#include "engine/net/image_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <array>

#include "engine/net/http_settings.h"
#include "tests/engine/net/test_images.h"

namespace {

using engine::DecodeImage;
using engine::TexturePtr;

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ImageDecoder, PngKeepsSizeAndTopRowFirst) {
  const std::string png = net_test::EncodePng(37, 21);
  TexturePtr texture;
  std::string error;
  ASSERT_TRUE(DecodeImage(Bytes(png), engine::HttpSettings::kDefaultMaxImageSide, texture, error))
      << error;
  EXPECT_EQ(texture->Width(), 37);
  EXPECT_EQ(texture->Height(), 21);
  EXPECT_EQ(texture->Pixels(), net_test::GradientPixels(37, 21));
}

TEST(ImageDecoder, JpegDecodesToRgba) {
  const std::string jpeg = net_test::EncodeJpeg(64, 48);
  TexturePtr texture;
  std::string error;
  ASSERT_TRUE(DecodeImage(Bytes(jpeg), engine::HttpSettings::kDefaultMaxImageSide, texture, error))
      << error;
  EXPECT_EQ(texture->Width(), 64);
  EXPECT_EQ(texture->Height(), 48);
  EXPECT_EQ(texture->Pixels().size(), 64u * 48u * 4u);
}

// PNGs written by libpng itself, in the layouts the test images of stb do not cover.
struct PngImage {
  int width, height, depth, colorType;
  bool interlaced;
  std::vector<std::uint8_t> rows;  // packed rows as the file holds them
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
};

std::string WritePng(const PngImage& image) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, image.width, image.height, image.depth, image.colorType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty())
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  if (!image.alphas.empty())
    png_set_tRNS(png, info, image.alphas.data(), static_cast<int>(image.alphas.size()), nullptr);
  png_write_info(png, info);
  const std::size_t stride = image.rows.size() / static_cast<std::size_t>(image.height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < image.height; ++y)
    rows.push_back(const_cast<png_bytep>(image.rows.data()) + stride * static_cast<std::size_t>(y));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(ImageDecoder, PngLayoutsAllDecodeToRgba) {
  struct Case {
    const char* name;
    PngImage image;
    std::vector<std::uint8_t> rgba;
  };
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) rgb.insert(rgb.end(), {std::uint8_t(x), std::uint8_t(y), 200});
  std::vector<std::uint8_t> gradient = net_test::GradientPixels(9, 9);
  const Case cases[] = {
      {"palette with transparency",
       {2, 1, 4, PNG_COLOR_TYPE_PALETTE, false, {0x01}, {{255, 0, 0}, {0, 0, 255}}, {255, 128}},
       {255, 0, 0, 255, 0, 0, 255, 128}},
      {"16-bit grey",
       {2, 1, 16, PNG_COLOR_TYPE_GRAY, false, {0, 0, 0xFF, 0xFF}, {}, {}},
       {0, 0, 0, 255, 255, 255, 255, 255}},
      {"interlaced rgb", {9, 9, 8, PNG_COLOR_TYPE_RGB, true, rgb, {}, {}}, gradient},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = WritePng(c.image);
    TexturePtr texture;
    std::string error;
    ASSERT_TRUE(DecodeImage(Bytes(png), 64, texture, error)) << error;
    EXPECT_EQ(texture->Width(), c.image.width);
    EXPECT_EQ(texture->Height(), c.image.height);
    EXPECT_EQ(texture->Pixels(), c.rgba);
  }
}

std::string Chunk(const char* type, const std::string& data) {
  std::string out;
  const auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
  };
  be32(static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  be32(static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

std::string Header1x1() {
  const std::string ihdr("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13);  // 1 x 1, 8-bit RGBA
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr);
}

// A zlib stream of `size` zero bytes, deflated a megabyte at a time.
std::string Zeros(std::size_t size) {
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  const std::vector<Bytef> zeros(1u << 20, 0);
  std::string out;
  std::array<Bytef, 1u << 16> buffer;
  for (std::size_t left = size; left > 0 || z.avail_in > 0;) {
    const std::size_t take = std::min(left, zeros.size());
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(take);
    left -= take;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer.data();
      z.avail_out = buffer.size();
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
  return out;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Whatever the compressed data claims, decoding stays within the header's own size: a 1 x 1
// picture inflating to 512 MiB, and a chunk that claims 2 GiB, cost no more than a few megabytes.
TEST(ImageDecoder, CompressedDataThatClaimsMoreThanTheHeaderTakesNoMoreMemory) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string end = Chunk("IEND", "");
  const Case cases[] = {
      {"inflates to 512 MiB", Header1x1() + Chunk("IDAT", Zeros(512u << 20)) + end},
      {"a chunk of 2 GiB",
       Header1x1() + std::string("\x7f\xff\xff\xffIDAT", 8) + std::string(64, '\0') + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long before = PeakKilobytes();
    TexturePtr texture;
    std::string error;
    if (DecodeImage(Bytes(c.bytes), 64, texture, error)) {
      EXPECT_EQ(texture->Width(), 1);
    }
    EXPECT_LT(PeakKilobytes() - before, 32 * 1024) << error;
  }
}

TEST(ImageDecoder, LargeMetadataIsSkipped) {
  // An editor's export: a big text chunk after the header, which the picture does not need.
  std::string png = net_test::EncodePng(4, 4);
  png.insert(33,
             Chunk("iTXt", "XML:com.adobe.xmp" + std::string(5, '\0') + std::string(400'000, 'x')));
  TexturePtr texture;
  std::string error;
  ASSERT_TRUE(DecodeImage(Bytes(png), 64, texture, error)) << error;
  EXPECT_EQ(texture->Pixels(), net_test::GradientPixels(4, 4));
}

TEST(ImageDecoder, RefusesWhatIsNotASmallPngOrJpeg) {
  const std::string png = net_test::EncodePng(16, 16);
  struct Case {
    const char* name;
    std::string bytes;
    int maxSide;
    const char* errorPart;
  };
  const Case cases[] = {
      {"empty", "", 4096, "not a PNG or JPEG"},
      {"text", "<html>not found</html>", 4096, "not a PNG or JPEG"},
      {"bmp", net_test::EncodeBmp(8, 8), 4096, "not a PNG or JPEG"},
      {"png signature then garbage", png.substr(0, 8) + std::string(64, '\x5a'), 4096,
       "could not be decoded"},
      {"png cut in half", png.substr(0, png.size() / 2), 4096, "could not be decoded"},
      {"png wider than the limit", net_test::EncodePng(4097, 1), 4096, "width exceeds user limit"},
      {"png taller than the limit", net_test::EncodePng(1, 4097), 4096,
       "height exceeds user limit"},
      {"png over a small limit", png, 15, "exceeds user limit"},
      {"jpeg over a small limit", net_test::EncodeJpeg(16, 16), 15, "16 x 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TexturePtr texture;
    std::string error;
    EXPECT_FALSE(DecodeImage(Bytes(c.bytes), c.maxSide, texture, error));
    EXPECT_EQ(texture, nullptr);
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

}  // namespace
