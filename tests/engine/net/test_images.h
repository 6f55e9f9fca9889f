#pragma once
// Small images encoded in memory for the decoder and download tests.
#include <cstdint>
#include <string>
#include <vector>

namespace net_test {

// A width x height RGBA image whose pixel (x, y) is (x, y, 200, 255), so a flip or a swap shows.
std::vector<std::uint8_t> GradientPixels(int width, int height);
std::string EncodePng(int width, int height);
std::string EncodeJpeg(int width, int height);
std::string EncodeBmp(int width, int height);

}  // namespace net_test
