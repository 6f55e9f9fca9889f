#include "promo/promo_utils.h"

#include <algorithm>

namespace plankrun {

engine::HttpSettings PromoUtils::CatalogueLimits() {
  engine::HttpSettings s;
  s.connectTimeout = kConnectTimeout;
  s.totalTimeout = kTotalTimeout;
  s.maxBodyBytes = kMaxCatalogueBytes;
  return s;
}

engine::HttpSettings PromoUtils::ImageLimits() {
  engine::HttpSettings s;
  s.connectTimeout = kConnectTimeout;
  s.totalTimeout = kTotalTimeout;
  s.maxBodyBytes = kMaxImageBytes;
  s.maxImageSide = kMaxImageSide;
  return s;
}

engine::Routine PromoUtils::GetTextureRequest(std::string url, int imgWidth, int imgHeight,
                                              std::function<void(engine::SpritePtr)> callback,
                                              engine::HttpSettings limits) {
  engine::HttpRequest request = engine::HttpRequest::GetTexture(url);
  request.SetSettings(limits);
  TraceSent(url);
  co_await request;
  TraceDone(request);
  if (request.IsNetworkError() || request.IsHttpError()) {
    engine::Log::Info(request.Error());
    co_return;
  }
  engine::TexturePtr texture = request.DecodedTexture();
  request.Release();
  if (!texture) co_return;
  const engine::PixelRect rect =
      LowerLeftRect(texture->Width(), texture->Height(), imgWidth, imgHeight);
  engine::SpritePtr sprite = engine::Sprite::Create(std::move(texture), rect, engine::Vec2(0.5f));
  if (callback) callback(std::move(sprite));
}

engine::PixelRect PromoUtils::LowerLeftRect(int textureWidth, int textureHeight, int width,
                                            int height) {
  const int w = width > 0 ? std::min(width, textureWidth) : textureWidth;
  const int h = height > 0 ? std::min(height, textureHeight) : textureHeight;
  return {0.0f, static_cast<float>(textureHeight - h), static_cast<float>(w),
          static_cast<float>(h)};
}

std::string PromoUtils::CutToCharacters(std::string text, std::size_t max) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == max) {
      text.resize(i);
      break;
    }
  }
  return text;
}

std::string PromoUtils::DecodeUtf8(std::span<const std::uint8_t> bytes) {
  static constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i];
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, min = 0x10000;
    }
    bool valid = length != 0 && i + length <= bytes.size();
    std::uint32_t code = length ? b & (0x7F >> length) : 0;
    for (std::size_t k = 1; valid && k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (valid && (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
      valid = false;
    if (valid) {
      out.append(reinterpret_cast<const char*>(&bytes[i]), length);
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

void PromoUtils::TraceSent(const std::string& url) {
  engine::Trace::Event("http_request", {{"url", url}});
}

void PromoUtils::TraceDone(const engine::HttpRequest& request) {
  engine::Trace::Event("http_done", {{"url", request.Url()},
                                     {"status", static_cast<std::int64_t>(request.StatusCode())},
                                     {"bytes", static_cast<std::uint64_t>(request.Body().size())}});
}

}  // namespace plankrun
