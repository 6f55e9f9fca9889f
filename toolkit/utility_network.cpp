#include "toolkit/utility_network.h"

#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/net/http_request.h"

namespace plankrun::Utility {
namespace {

std::string& CheckUrl() {
  static std::string url(kDefaultInternetCheckUrl);
  return url;
}

engine::Routine DownloadImage(std::string url,
                              std::function<void(engine::TexturePtr)> onCompleteAction) {
  engine::HttpRequest request = engine::HttpRequest::GetTexture(std::move(url));
  co_await request;
  if (request.IsNetworkError() || request.IsHttpError())
    engine::Log::Info(request.Error());
  else
    onCompleteAction(request.DecodedTexture());
  request.Release();
}

}  // namespace

const std::string& InternetCheckUrl() {
  return CheckUrl();
}

void SetInternetCheckUrl(std::string url) {
  CheckUrl() = std::move(url);
}

engine::Routine CheckInternetAvailability(std::function<void(bool)> action) {
  engine::HttpRequest request = engine::HttpRequest::Get(InternetCheckUrl());
  co_await request;
  const bool answered = !request.IsNetworkError();
  if (action) action(answered);
  request.Release();
}

engine::Routine DownloadImageFromURL(std::string url,
                                     std::function<void(engine::TexturePtr)> onCompleteAction) {
  if (!onCompleteAction)
    throw std::invalid_argument("DownloadImageFromURL: the completion callback is missing");
  return DownloadImage(std::move(url), std::move(onCompleteAction));
}

}  // namespace plankrun::Utility
