#include "engine/net/http_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <string_view>

#include "engine/net/curl_options.h"
#include "engine/net/image_decoder.h"

namespace engine {
namespace {

constexpr int kIdleWaitMs = 1000;  // a wake-up or socket activity ends the wait sooner
constexpr long kFirstFailingStatus = 400;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string OverCapText(std::size_t cap) {
  return "response body larger than the limit of " + std::to_string(cap) + " bytes";
}

}  // namespace

struct HttpWorker::Active {
  std::shared_ptr<HttpTransfer> transfer;
  CURL* easy = nullptr;
  std::vector<std::uint8_t> body;
  std::string statusLine;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Active*>(user);
    const size_t bytes = size * count;
    if (self.transfer->cancelled.load(std::memory_order_relaxed)) return 0;
    if (self.body.size() + bytes > self.transfer->settings.maxBodyBytes) {
      self.overCap = true;
      return 0;  // anything but `bytes` aborts the transfer
    }
    self.body.insert(self.body.end(), data, data + bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Active*>(user);
    std::string_view line(data, size * count);
    // Each response of a redirect chain starts with its own status line; the last one counts.
    if (line.starts_with("HTTP/")) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      self.statusLine.assign(line);
    }
    return size * count;
  }
};

HttpWorker::HttpWorker() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  thread_.join();
  for (auto& a : active_) Remove(*a);
  active_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpWorker::Submit(std::shared_ptr<HttpTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(transfer));
  }
  Wake();
}

void HttpWorker::Wake() {
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::TakeFinished(std::vector<std::shared_ptr<HttpTransfer>>& out) {
  std::lock_guard lock(mutex_);
  for (auto& t : finished_) out.push_back(std::move(t));
  finished_.clear();
}

std::size_t HttpWorker::Pending() const {
  std::lock_guard lock(mutex_);
  return incoming_.size() + finished_.size() + running_.load();
}

void HttpWorker::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::vector<std::shared_ptr<HttpTransfer>> starting;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      starting.swap(incoming_);
      // Counted as running before the lock goes, so Pending() never sees a gap.
      running_ += starting.size();
    }
    for (auto& t : starting) Start(std::move(t));
    starting.clear();
    DropCancelled();
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    CollectDone();
    curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
  }
}

void HttpWorker::Start(std::shared_ptr<HttpTransfer> transfer) {
  if (transfer->cancelled) {
    --running_;
    return;
  }
  auto active = std::make_unique<Active>();
  active->transfer = std::move(transfer);
  CURL* easy = curl_easy_init();
  if (!easy) {
    active->transfer->result.networkError = true;
    active->transfer->result.error = "could not create a transfer";
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(active->transfer));
    --running_;
    return;
  }
  active->easy = easy;
  ApplyCommonOptions(easy, active->transfer->url, active->transfer->settings);
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, active.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, active.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  active_.push_back(std::move(active));
}

void HttpWorker::Remove(Active& active) {
  if (!active.easy) return;
  // Removing an unfinished transfer closes its connection, which is what the server sees.
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), active.easy);
  curl_easy_cleanup(active.easy);
  active.easy = nullptr;
}

void HttpWorker::DropCancelled() {
  std::erase_if(active_, [this](const std::unique_ptr<Active>& a) {
    if (!a->transfer->cancelled) return false;
    Remove(*a);
    --running_;
    return true;
  });
}

void HttpWorker::CollectDone() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Active* active = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &active);
    const CURLcode code = msg->data.result;  // read before the handle goes
    Finish(*active, code);
    std::erase_if(active_,
                  [active](const std::unique_ptr<Active>& a) { return a.get() == active; });
  }
}

void HttpWorker::Finish(Active& active, int curlCode) {
  std::shared_ptr<HttpTransfer> transfer = std::move(active.transfer);
  HttpResult& r = transfer->result;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    r.networkError = true;
    if (active.overCap || code == CURLE_FILESIZE_EXCEEDED)
      r.error = OverCapText(transfer->settings.maxBodyBytes);
    else if (active.errorBuffer[0] != '\0')
      r.error = active.errorBuffer;
    else
      r.error = curl_easy_strerror(code);
  } else {
    curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (r.status >= kFirstFailingStatus) {
      r.httpError = true;
      r.error = active.statusLine.empty() ? "HTTP " + std::to_string(r.status) : active.statusLine;
    } else if (transfer->decodeTexture && !transfer->cancelled) {
      if (!DecodeImageOnUse(active.body, transfer->settings.maxImageSide, r.texture, r.error))
        r.httpError = true;
    }
  }
  r.body = std::move(active.body);
  Remove(active);
  std::lock_guard lock(mutex_);
  --running_;
  if (!transfer->cancelled) finished_.push_back(std::move(transfer));
}

}  // namespace engine
