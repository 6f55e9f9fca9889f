// HttpSyncClient in a browser: the caller is one of our threads (a web worker), where the page
// allows a blocking fetch. The browser checks TLS, follows redirects and applies the timeout.
// The class keeps the curl transport's members, which this one does not need.
#pragma clang diagnostic ignored "-Wunused-private-field"

#include <emscripten/fetch.h>

#include <cstring>
#include <string>

#include "engine/net/http_sync_client.h"

namespace engine {
namespace {

constexpr long kFirstErrorStatus = 400;

HttpResult NetworkError(std::string text) {
  HttpResult r;
  r.networkError = true;
  r.error = std::move(text);
  return r;
}

}  // namespace

HttpSyncClient::HttpSyncClient() = default;
HttpSyncClient::~HttpSyncClient() = default;

// A blocking fetch cannot be interrupted: Abort ends every later Post, and the one in flight
// reports "aborted" when it returns.
void HttpSyncClient::Abort() {
  aborted_ = true;
}

HttpResult HttpSyncClient::Post(const std::string& url, std::string_view body,
                                std::string_view contentType) {
  if (aborted_) return NetworkError("aborted");
  const std::string type(contentType);
  const char* headers[] = {"Content-Type", type.c_str(), nullptr};
  const std::string payload(body);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
  attr.timeoutMSecs = static_cast<unsigned long>(settings.totalTimeout.count());
  attr.requestHeaders = headers;
  attr.requestData = payload.data();
  attr.requestDataSize = payload.size();
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (!fetch) return NetworkError("could not create a transfer");
  HttpResult r;
  if (aborted_) {
    r = NetworkError("aborted");
  } else if (fetch->status == 0) {
    r = NetworkError("the page could not reach " + url);
  } else if (fetch->numBytes > settings.maxBodyBytes) {
    r = NetworkError("response body larger than the limit of " +
                     std::to_string(settings.maxBodyBytes) + " bytes");
  } else {
    r.status = fetch->status;
    if (r.status >= kFirstErrorStatus) {
      r.httpError = true;
      r.error = "HTTP " + std::to_string(r.status);
    }
    r.body.assign(fetch->data, fetch->data + fetch->numBytes);
  }
  emscripten_fetch_close(fetch);
  return r;
}

}  // namespace engine
