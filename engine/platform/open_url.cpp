#include "engine/platform/open_url.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/trace.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::string_view kDefaultLauncher = "xdg-open";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

struct LauncherSettings {
  std::mutex mutex;
  std::string program{kDefaultLauncher};
  std::atomic<bool> headless{false};
};

LauncherSettings& Settings() {
  static LauncherSettings settings;
  return settings;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

#ifdef __EMSCRIPTEN__
}  // namespace
// In a browser the page opens it (engine/backends/web/page_links.cpp).
bool OpenUrlInPage(std::string_view url);
namespace {
#else
// The child is waited for on a thread of its own so it never lingers as a zombie.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
#endif

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string& why) {
  if (url.empty()) {
    why = "empty link";
    return false;
  }
  if (url.size() > kMaxUrlLength) {
    why = "link longer than " + std::to_string(kMaxUrlLength) + " characters";
    return false;
  }
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u < kFirstPrintable || u == kDelete) {
      why = "link holds a control character";
      return false;
    }
  }
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = std::strlen("https://");
  else if (StartsWithNoCase(url, "http://"))
    rest = std::strlen("http://");
  else {
    why = "only http and https links are opened";
    return false;
  }
  if (rest == url.size() || url[rest] == '/') {
    why = "link without a host";
    return false;
  }
  return true;
}

namespace {

// Traced once the outcome is known; a refused over-long link is shown by its start only.
bool TraceOutcome(std::string_view url, bool allowed, bool opened) {
  Trace::Event("open_url",
               {{"url", url.substr(0, kMaxUrlLength)}, {"allowed", allowed}, {"opened", opened}});
  return opened;
}

}  // namespace

bool OpenUrl(std::string_view url) {
  std::string why;
  if (!IsOpenableUrl(url, why)) {
    Log::Error("OpenUrl refused (" + why + "): " + std::string(url.substr(0, kMaxUrlLength)));
    return TraceOutcome(url, false, false);
  }
  LauncherSettings& s = Settings();
  if (s.headless) {
    Log::Info("OpenUrl (headless): " + std::string(url));
    return TraceOutcome(url, true, true);
  }
#ifdef __EMSCRIPTEN__
  return TraceOutcome(url, true, OpenUrlInPage(url));
#else
  std::string program;
  {
    std::lock_guard lock(s.mutex);
    program = s.program;
  }
  std::string link(url);
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("OpenUrl could not start " + program + ": " + std::strerror(rc));
    return TraceOutcome(url, true, false);
  }
  ReapLater(pid);
  return TraceOutcome(url, true, true);
#endif
}

void SetOpenUrlHeadless(bool headless) {
  Settings().headless = headless;
}

void SetUrlLauncher(std::string program) {
  LauncherSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  s.program = std::move(program);
}

}  // namespace engine
