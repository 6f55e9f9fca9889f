#include "engine/net/curl_options.h"

#include <curl/curl.h>

namespace engine {
namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kUserAgent = "Plankrun/1.0";
constexpr long kVerifyHostName = 2;  // curl's "check the name against the certificate"

}  // namespace

void ApplyCommonOptions(void* handle, const std::string& url, const HttpSettings& s) {
  CURL* easy = static_cast<CURL*>(handle);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(s.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, kVerifyHostName);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(s.totalTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);         // signals and threads do not mix
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the cap then counts decoded bytes
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
}

}  // namespace engine
