#pragma once
// HTTP POST for a thread of its own (an SDK's uploader): Post blocks its caller until the answer,
// an error or Abort. The main thread uses HttpRequest instead and never waits.
//
// The same limits as every other request: http and https only, TLS verified, timeouts, a body cap.
#include <atomic>
#include <string>
#include <string_view>

#include "engine/net/http_settings.h"
#include "engine/net/http_transfer.h"

namespace engine {

class HttpSyncClient {
 public:
  HttpSyncClient();
  ~HttpSyncClient();
  HttpSyncClient(const HttpSyncClient&) = delete;
  HttpSyncClient& operator=(const HttpSyncClient&) = delete;

  HttpSettings settings;

  // Sends `body` with the given Content-Type. The result is filled as for a GET: a network
  // error, or the status (httpError from 400 on) with the answer's body.
  HttpResult Post(const std::string& url, std::string_view body, std::string_view contentType);
  // Any thread: the Post in progress and every later one end at once as network errors.
  void Abort();
  bool Aborted() const { return aborted_; }

 private:
  void* multi_ = nullptr;  // CURLM*, kept out of the header
  std::atomic<bool> aborted_{false};
};

}  // namespace engine
