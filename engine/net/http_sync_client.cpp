#include "engine/net/http_sync_client.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>
#include <vector>

#include "engine/net/curl_options.h"

namespace engine {
namespace {

constexpr int kPollMs = 1000;  // Abort wakes the poll sooner
constexpr long kFirstErrorStatus = 400;

struct Receiver {
  std::size_t cap = 0;
  std::vector<std::uint8_t> body;
  std::string statusLine;
  bool overCap = false;

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Receiver*>(user);
    const size_t bytes = size * count;
    if (self.body.size() + bytes > self.cap) {
      self.overCap = true;
      return 0;
    }
    self.body.insert(self.body.end(), data, data + bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Receiver*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      self.statusLine.assign(line);
    }
    return size * count;
  }
};

HttpResult NetworkError(std::string text) {
  HttpResult r;
  r.networkError = true;
  r.error = std::move(text);
  return r;
}

}  // namespace

HttpSyncClient::HttpSyncClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

HttpSyncClient::~HttpSyncClient() {
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpSyncClient::Abort() {
  aborted_ = true;
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpResult HttpSyncClient::Post(const std::string& url, std::string_view body,
                                std::string_view contentType) {
  if (aborted_) return NetworkError("aborted");
  auto* multi = static_cast<CURLM*>(multi_);
  CURL* easy = curl_easy_init();
  if (!easy) return NetworkError("could not create a transfer");
  Receiver receiver;
  receiver.cap = settings.maxBodyBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string header = "Content-Type: " + std::string(contentType);
  curl_slist* headers = curl_slist_append(nullptr, header.c_str());
  ApplyCommonOptions(easy, url, settings);
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receiver::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Receiver::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &receiver);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_multi_add_handle(multi, easy);

  CURLcode code = CURLE_OK;
  bool finished = false;
  while (!finished && !aborted_) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        code = msg->data.result;
        finished = true;
      }
    }
    if (!finished) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }

  HttpResult r;
  if (!finished) {
    r = NetworkError("aborted");
  } else if (code != CURLE_OK) {
    r.networkError = true;
    if (receiver.overCap || code == CURLE_FILESIZE_EXCEEDED)
      r.error = "response body larger than the limit of " + std::to_string(settings.maxBodyBytes) +
                " bytes";
    else
      r.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
  } else {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (r.status >= kFirstErrorStatus) {
      r.httpError = true;
      r.error =
          receiver.statusLine.empty() ? "HTTP " + std::to_string(r.status) : receiver.statusLine;
    }
    r.body = std::move(receiver.body);
  }
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  return r;
}

}  // namespace engine
