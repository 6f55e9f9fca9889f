#pragma once
// The two download routines of the promotion, run on the main loop one step per frame. They
// carry their own limits, so a hostile or stalled server fails like any failed request.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "engine/net/http_request.h"
#include "engine/net/http_settings.h"
#include "engine/net/json_reader.h"
#include "engine/platform/open_url.h"
#include "engine/ui/sprite.h"

namespace plankrun {

// Documents that are plain records read strictly; the catalogue brings its own overload.
template <engine::json::JsonRecord T>
bool ReadJsonDocument(std::string_view text, T& out, std::string& error,
                      std::vector<std::string>&) {
  return engine::json::Read(text, out, error);
}

class PromoUtils {
 public:
  static constexpr std::size_t kMaxCatalogueBytes = 1024u * 1024u;
  static constexpr std::size_t kMaxImageBytes = 8u * 1024u * 1024u;
  static constexpr int kMaxImageSide = 2048;
  // What a catalogue may make the game keep: records past the first kMaxRecords, and pictures
  // past kMaxDecodedBytes decoded in all, are left out; names are cut to kMaxNameLength
  // characters, and a record with an address longer than kMaxLinkLength is left out.
  static constexpr std::size_t kMaxRecords = 16;
  static constexpr std::size_t kMaxDecodedBytes = 64u * 1024u * 1024u;
  static constexpr std::size_t kMaxNameLength = 64;
  static constexpr std::size_t kMaxLinkLength = engine::kMaxUrlLength;
  static constexpr std::chrono::milliseconds kConnectTimeout{5'000};
  static constexpr std::chrono::milliseconds kTotalTimeout{20'000};

  static engine::HttpSettings CatalogueLimits();
  static engine::HttpSettings ImageLimits();

  // Fetches `url` and reads it as a T (`fromJson` only names the type). On a failed request the
  // error text is logged and `callback` gets an empty T and false; a body the reader rejects is
  // logged and the callback is not called.
  template <class T>
  static engine::Routine DownLoadJson(std::string url, T fromJson,
                                      std::function<void(T, bool)> callback,
                                      engine::HttpSettings limits = CatalogueLimits());

  // Fetches an image and hands `callback` a sprite of its lower-left imgWidth x imgHeight pixels,
  // pivot at the centre. A failed request is logged at info level and the callback is not called.
  static engine::Routine GetTextureRequest(std::string url, int imgWidth, int imgHeight,
                                           std::function<void(engine::SpritePtr)> callback,
                                           engine::HttpSettings limits = ImageLimits());

  // The rectangle the sprite takes: clipped to the image, and the whole side when a size is not
  // positive. Rows count from the top, so the lower-left corner sits at y = height - h.
  static engine::PixelRect LowerLeftRect(int textureWidth, int textureHeight, int width,
                                         int height);
  // `text` (valid UTF-8) cut to at most `max` characters, never inside one.
  static std::string CutToCharacters(std::string text, std::size_t max);
  // The body as text, each invalid UTF-8 sequence replaced by U+FFFD.
  static std::string DecodeUtf8(std::span<const std::uint8_t> bytes);

 private:
  static void TraceSent(const std::string& url);
  static void TraceDone(const engine::HttpRequest& request);
};

template <class T>
engine::Routine PromoUtils::DownLoadJson(std::string url, T, std::function<void(T, bool)> callback,
                                         engine::HttpSettings limits) {
  // Held by the frame: ending the routine early, or any way out below, releases the request.
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  request.SetSettings(limits);
  TraceSent(url);
  co_await request;
  TraceDone(request);
  if (request.IsNetworkError() || request.IsHttpError()) {
    engine::Log::Error(request.Error());
    if (callback) callback(T{}, false);
    co_return;
  }
  if (!request.IsDone()) co_return;
  const std::string text = DecodeUtf8(request.Body());
  engine::Log::Info(text);
  request.Release();
  T document{};
  std::string error;
  std::vector<std::string> skipped;
  if (!ReadJsonDocument(text, document, error, skipped)) {
    engine::Log::Error("catalogue rejected: " + error);
    co_return;
  }
  for (const std::string& field : skipped) engine::Log::Info("catalogue value ignored: " + field);
  if (callback) callback(std::move(document), true);
}

}  // namespace plankrun
