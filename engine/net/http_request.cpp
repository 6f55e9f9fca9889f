#include "engine/net/http_request.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include "engine/core/runtime.h"
#include "engine/net/http_client.h"
#include "engine/net/http_worker.h"

namespace engine {
namespace {

const std::string kEmptyText;
const std::vector<std::uint8_t> kEmptyBody;

#ifdef __EMSCRIPTEN__
}  // namespace
// In a browser the page's own address parser checks it (engine/backends/web/fetch_worker.cpp).
bool CheckUrl(const std::string& url, std::string& error);
namespace {
#else
// Only http and https leave the device; the scheme is checked here so a refused address never
// reaches the worker (redirects are held to the same rule by curl).
bool CheckUrl(const std::string& url, std::string& error) {
  CURLU* parsed = curl_url();
  if (!parsed) {
    error = "could not parse the address";
    return false;
  }
  bool ok = false;
  char* scheme = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    error = "malformed address: " + url;
  } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    error = "address without a scheme: " + url;
  } else if (std::string_view(scheme) != "http" && std::string_view(scheme) != "https") {
    error = "scheme not allowed (only http and https): " + url;
  } else {
    ok = true;
  }
  curl_free(scheme);
  curl_url_cleanup(parsed);
  return ok;
}
#endif

}  // namespace

HttpRequest HttpRequest::Make(std::string url, bool decodeTexture) {
  HttpRequest request;
  request.transfer_ = std::make_shared<HttpTransfer>();
  request.transfer_->url = std::move(url);
  request.transfer_->decodeTexture = decodeTexture;
  return request;
}

HttpRequest HttpRequest::Get(std::string url) {
  return Make(std::move(url), false);
}
HttpRequest HttpRequest::GetTexture(std::string url) {
  return Make(std::move(url), true);
}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  if (this != &other) {
    Release();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

void HttpRequest::SetSettings(const HttpSettings& settings) {
  if (!transfer_ || transfer_->sent) return;
  transfer_->settings = settings;
  transfer_->ownSettings = true;
}

void HttpRequest::Send() {
  if (!transfer_ || transfer_->sent) return;
  if (!Runtime::HasCurrent()) {
    transfer_->sent = transfer_->done = true;
    transfer_->result.networkError = true;
    transfer_->result.error = "no runtime to send the request on";
    return;
  }
  Send(HttpClient::Of(Runtime::Current()));
}

void HttpRequest::Send(HttpClient& client) {
  if (!transfer_ || transfer_->sent) return;
  transfer_->sent = true;
  std::string error;
  if (!CheckUrl(transfer_->url, error)) {
    transfer_->done = true;
    transfer_->result.networkError = true;
    transfer_->result.error = std::move(error);
    return;
  }
  client.Send(transfer_);
}

void HttpRequest::Release() {
  if (!transfer_) return;
  if (transfer_->sent && !transfer_->done) {
    transfer_->cancelled = true;
    if (auto worker = transfer_->worker.lock()) worker->Wake();
  }
  transfer_.reset();
}

const std::string& HttpRequest::Url() const {
  return transfer_ ? transfer_->url : kEmptyText;
}

const std::string& HttpRequest::Error() const {
  return IsDone() ? transfer_->result.error : kEmptyText;
}

const std::vector<std::uint8_t>& HttpRequest::Body() const {
  return IsDone() ? transfer_->result.body : kEmptyBody;
}

std::string HttpRequest::Text() const {
  const auto& body = Body();
  return std::string(body.begin(), body.end());
}

bool HttpRequest::await_ready() {
  Send();
  return !transfer_ || transfer_->done;
}

void HttpRequest::await_suspend(Routine::Handle h) {
  // The condition holds the transfer, not this object, so it stays valid however the frame ends.
  h.promise().WaitFor([transfer = transfer_] { return transfer->done; });
}

}  // namespace engine
