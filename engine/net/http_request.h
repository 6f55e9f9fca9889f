#pragma once
// One HTTP GET, awaited from a routine:
//
//   HttpRequest request = HttpRequest::Get(url);
//   co_await request;
//   if (request.IsNetworkError() || request.IsHttpError()) Log::Error(request.Error());
//   else Use(request.Text());
//
// The result becomes visible on the main thread only. Releasing the request (destroying it, or
// the routine frame that holds it) before it completes cancels the transfer: the connection is
// closed and nothing of it is delivered afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/texture.h"
#include "engine/net/http_settings.h"
#include "engine/net/http_transfer.h"

namespace engine {

class HttpClient;

class HttpRequest {
 public:
  static HttpRequest Get(std::string url);
  // The body is checked as a PNG or JPEG on the worker thread; see DecodedTexture(), whose
  // pixels are decoded when first read.
  static HttpRequest GetTexture(std::string url);

  HttpRequest() = default;
  HttpRequest(HttpRequest&&) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() { Release(); }

  // Limits for this request alone, instead of the client's; call before it is sent.
  void SetSettings(const HttpSettings& settings);

  // Starts the transfer on the current runtime's client (co_await does this too). Only http and
  // https addresses are sent; anything else completes at once as a network error.
  void Send();
  void Send(HttpClient& client);
  // Cancels a transfer in flight and frees the result; the request is empty afterwards.
  void Release();

  const std::string& Url() const;
  bool IsSent() const { return transfer_ && transfer_->sent; }
  bool IsDone() const { return transfer_ && transfer_->done; }
  bool IsNetworkError() const { return IsDone() && transfer_->result.networkError; }
  // Status 400 or more, or (texture requests) a body that is not a decodable image.
  bool IsHttpError() const { return IsDone() && transfer_->result.httpError; }
  // The status line for an HTTP error ("HTTP/1.1 404 Not Found"), curl's text for a network one.
  const std::string& Error() const;
  long StatusCode() const { return IsDone() ? transfer_->result.status : 0; }
  const std::vector<std::uint8_t>& Body() const;
  std::string Text() const;
  TexturePtr DecodedTexture() const { return IsDone() ? transfer_->result.texture : nullptr; }

  // co_await inside a Routine: sends if needed and resumes on the frame the result arrives.
  bool await_ready();
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}

 private:
  static HttpRequest Make(std::string url, bool decodeTexture);

  std::shared_ptr<HttpTransfer> transfer_;
};

}  // namespace engine
