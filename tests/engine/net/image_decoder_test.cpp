#include "engine/net/image_decoder.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <array>

#include "engine/net/http_settings.h"
#include "tests/engine/net/test_images.h"

namespace {

using engine::TexturePtr;

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Both ways of decoding give the same answers: pixels at once, or checked at once and decoded
// when first read (a download's). Each table below runs through both.
using Decoder = bool (*)(std::span<const std::uint8_t>, int, TexturePtr&, std::string&);
bool OnUse(std::span<const std::uint8_t> bytes, int maxSide, TexturePtr& out, std::string& error) {
  return engine::DecodeImageOnUse({bytes.begin(), bytes.end()}, maxSide, out, error);
}
const std::pair<const char*, Decoder> kDecoders[] = {{"at once", &engine::DecodeImage},
                                                     {"on use", &OnUse}};

TEST(ImageDecoder, PngKeepsSizeAndTopRowFirst) {
  const std::string png = net_test::EncodePng(37, 21);
  for (const auto& [name, decode] : kDecoders) {
    SCOPED_TRACE(name);
    TexturePtr texture;
    std::string error;
    ASSERT_TRUE(decode(Bytes(png), engine::HttpSettings::kDefaultMaxImageSide, texture, error))
        << error;
    EXPECT_EQ(texture->Width(), 37);
    EXPECT_EQ(texture->Height(), 21);
    EXPECT_EQ(texture->ByteSize(), 37u * 21u * 4u);
    EXPECT_EQ(texture->Pixels(), net_test::GradientPixels(37, 21));
  }
}

TEST(ImageDecoder, JpegDecodesToRgba) {
  const std::string jpeg = net_test::EncodeJpeg(64, 48);
  TexturePtr once;
  std::string error;
  ASSERT_TRUE(engine::DecodeImage(Bytes(jpeg), 4096, once, error)) << error;
  EXPECT_EQ(once->Width(), 64);
  EXPECT_EQ(once->Height(), 48);
  EXPECT_EQ(once->Pixels().size(), 64u * 48u * 4u);
  TexturePtr later;
  ASSERT_TRUE(OnUse(Bytes(jpeg), 4096, later, error)) << error;
  EXPECT_EQ(later->Width(), 64);
  EXPECT_EQ(later->Pixels(), once->Pixels());
}

std::size_t MallocBytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A picture downloaded and not drawn holds its compressed bytes, not its pixels.
TEST(ImageDecoder, OnUseHoldsNoPixelsUntilTheyAreRead) {
  {
    const std::size_t start = MallocBytesInUse();
    const std::vector<std::uint8_t> probe(4u << 20, 1);
    // Seen from outside, so the compiler cannot leave the unused allocation out (clang does).
    asm volatile("" : : "r"(probe.data()) : "memory");
    if (MallocBytesInUse() - start < probe.size()) GTEST_SKIP() << "this malloc reports no use";
  }
  const std::string png = net_test::EncodePng(1024, 1024);  // 4 MiB decoded
  const std::size_t before = MallocBytesInUse();
  TexturePtr texture;
  std::string error;
  ASSERT_TRUE(OnUse(Bytes(png), 4096, texture, error)) << error;
  EXPECT_EQ(texture->ByteSize(), 4u << 20);
  EXPECT_LT(MallocBytesInUse() - before, png.size() + (256u << 10));
  EXPECT_EQ(texture->Pixels(), net_test::GradientPixels(1024, 1024));
  EXPECT_GE(MallocBytesInUse() - before, 4u << 20);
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
    for (const auto& [name, decode] : kDecoders) {
      SCOPED_TRACE(name);
      TexturePtr texture;
      std::string error;
      ASSERT_TRUE(decode(Bytes(png), 64, texture, error)) << error;
      EXPECT_EQ(texture->Width(), c.image.width);
      EXPECT_EQ(texture->Height(), c.image.height);
      EXPECT_EQ(texture->Pixels(), c.rgba);
    }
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
    for (const auto& [name, decode] : kDecoders) {
      SCOPED_TRACE(name);
      const long before = PeakKilobytes();
      TexturePtr texture;
      std::string error;
      if (decode(Bytes(c.bytes), 64, texture, error)) {
        EXPECT_EQ(texture->Width(), 1);
      }
      EXPECT_LT(PeakKilobytes() - before, 32 * 1024) << error;
    }
  }
}

TEST(ImageDecoder, LargeMetadataIsSkipped) {
  // An editor's export: a big text chunk after the header, which the picture does not need.
  std::string png = net_test::EncodePng(4, 4);
  png.insert(33,
             Chunk("iTXt", "XML:com.adobe.xmp" + std::string(5, '\0') + std::string(400'000, 'x')));
  for (const auto& [name, decode] : kDecoders) {
    SCOPED_TRACE(name);
    TexturePtr texture;
    std::string error;
    ASSERT_TRUE(decode(Bytes(png), 64, texture, error)) << error;
    EXPECT_EQ(texture->Pixels(), net_test::GradientPixels(4, 4));
  }
}

std::string Damaged(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
  return bytes;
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
      {"png with a damaged pixel chunk", Damaged(png, png.size() - 20), 4096, "IDAT: "},
      {"png wider than the limit", net_test::EncodePng(4097, 1), 4096, "width exceeds user limit"},
      {"png taller than the limit", net_test::EncodePng(1, 4097), 4096,
       "height exceeds user limit"},
      {"png over a small limit", png, 15, "exceeds user limit"},
      {"jpeg over a small limit", net_test::EncodeJpeg(16, 16), 15, "16 x 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, decode] : kDecoders) {
      SCOPED_TRACE(name);
      TexturePtr texture;
      std::string error;
      EXPECT_FALSE(decode(Bytes(c.bytes), c.maxSide, texture, error));
      EXPECT_EQ(texture, nullptr);
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
}

}  // namespace
