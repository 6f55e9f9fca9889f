#include "engine/net/image_decoder.h"

#include <gtest/gtest.h>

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
      {"wider than the limit", net_test::EncodePng(4097, 1), 4096, "4097 x 1"},
      {"taller than a small limit", png, 15, "16 x 16"},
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
