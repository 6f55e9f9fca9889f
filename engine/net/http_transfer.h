#pragma once
// One GET, shared by the request handle on the main thread and the worker thread.
//
// Ownership of `result` moves in one direction: the worker fills it while the transfer runs and
// hands the transfer over under the worker's lock; from then on only the main thread reads it,
// and only after it has set `done`.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "engine/net/http_settings.h"

namespace engine {

class HttpWorker;

struct HttpResult {
  bool networkError = false;
  bool httpError = false;  // status 400 or more, or a body that did not decode as an image
  long status = 0;
  std::string error;
  std::vector<std::uint8_t> body;
  TexturePtr texture;
};

struct HttpTransfer {
  // Fixed before the transfer is handed to the worker.
  std::string url;
  bool decodeTexture = false;
  HttpSettings settings;
  bool ownSettings = false;  // the request chose its limits; the client's do not replace them

  std::atomic<bool> cancelled{false};
  HttpResult result;

  // Main thread only.
  bool sent = false;
  bool done = false;
  std::weak_ptr<HttpWorker> worker;
};

}  // namespace engine
