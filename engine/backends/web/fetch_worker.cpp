// HttpWorker in a browser: every GET goes through the page's fetch from the main thread, and the
// browser calls back on the main thread, so no thread of our own runs. The browser keeps the
// rules curl keeps on the desktop: TLS checked, redirects followed (the page allows 20), bodies
// decoded before they are counted.
// The class keeps the curl transport's members, which this one does not need.
#pragma clang diagnostic ignored "-Wunused-private-field"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/net/http_worker.h"
#include "engine/net/image_decoder.h"

namespace engine {
namespace {

constexpr long kFirstErrorStatus = 400;

}  // namespace

// Only http and https leave the device; anything the browser's parser refuses is malformed.
bool CheckUrl(const std::string& url, std::string& error) {
  // clang-format off
  const int verdict = EM_ASM_INT({
    try {
      const scheme = new URL(UTF8ToString($0)).protocol;
      return scheme === "http:" || scheme === "https:" ? 0 : 2;
    } catch (e) { return 1; }
  }, url.c_str());
  // clang-format on
  if (verdict == 1) error = "malformed address: " + url;
  if (verdict == 2) error = "scheme not allowed (only http and https): " + url;
  return verdict == 0;
}

struct HttpWorker::Active {
  std::shared_ptr<HttpTransfer> transfer;
  emscripten_fetch_t* fetch = nullptr;
  HttpWorker* worker = nullptr;
};

HttpWorker::HttpWorker() = default;

HttpWorker::~HttpWorker() {
  for (auto& a : active_) emscripten_fetch_close(a->fetch);
  active_.clear();
}

void HttpWorker::Submit(std::shared_ptr<HttpTransfer> transfer) {
  if (transfer->cancelled) return;
  auto active = std::make_unique<Active>();
  active->transfer = std::move(transfer);
  active->worker = this;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(active->transfer->settings.totalTimeout.count());
  // Success and failure alike: the status tells them apart. The browser may call back from inside
  // emscripten_fetch (an address it refuses at once), so the handle is taken from the callback.
  auto done = [](emscripten_fetch_t* fetch) {
    auto* a = static_cast<Active*>(fetch->userData);
    a->fetch = fetch;
    a->worker->Finish(*a, 0);
  };
  attr.onsuccess = done;
  attr.onerror = done;
  attr.userData = active.get();
  Active* raw = active.get();
  active_.push_back(std::move(active));
  ++running_;
  emscripten_fetch(&attr, raw->transfer->url.c_str());
}

void HttpWorker::Wake() {
  // A cancelled transfer is closed now, which aborts it in the browser; no callback follows.
  std::erase_if(active_, [this](const std::unique_ptr<Active>& a) {
    if (!a->transfer->cancelled) return false;
    emscripten_fetch_close(a->fetch);
    --running_;
    return true;
  });
}

void HttpWorker::TakeFinished(std::vector<std::shared_ptr<HttpTransfer>>& out) {
  for (auto& t : finished_) out.push_back(std::move(t));
  finished_.clear();
}

std::size_t HttpWorker::Pending() const {
  return finished_.size() + running_.load();
}

void HttpWorker::Finish(Active& active, int) {
  emscripten_fetch_t* fetch = active.fetch;
  std::shared_ptr<HttpTransfer> transfer = std::move(active.transfer);
  HttpResult& r = transfer->result;
  const std::size_t cap = transfer->settings.maxBodyBytes;
  if (fetch->status == 0) {
    r.networkError = true;
    r.error = fetch->readyState == 4 && fetch->statusText[0]
                  ? fetch->statusText
                  : "the page could not reach " + transfer->url;
  } else if (fetch->numBytes > cap) {
    r.networkError = true;
    r.error = "response body larger than the limit of " + std::to_string(cap) + " bytes";
  } else {
    r.status = fetch->status;
    r.body.assign(fetch->data, fetch->data + fetch->numBytes);
    if (r.status >= kFirstErrorStatus) {
      r.httpError = true;
      r.error = "HTTP " + std::to_string(r.status) +
                (fetch->statusText[0] ? std::string(" ") + fetch->statusText : std::string());
    } else if (transfer->decodeTexture && !transfer->cancelled) {
      if (!DecodeImageOnUse(r.body, transfer->settings.maxImageSide, r.texture, r.error))
        r.httpError = true;
    }
  }
  emscripten_fetch_close(fetch);
  --running_;
  if (!transfer->cancelled) finished_.push_back(std::move(transfer));
  Active* gone = &active;
  std::erase_if(active_, [gone](const std::unique_ptr<Active>& a) { return a.get() == gone; });
}

}  // namespace engine
