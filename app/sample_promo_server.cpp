#include "app/sample_promo_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"

namespace plankrun {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kCatalogueName = "catalogue.json";
// The catalogue names its pictures relative to wherever it is served from.
constexpr std::string_view kBasePlaceholder = "{{base}}";
constexpr std::size_t kMaxRequestBytes = 8192;  // a request line and headers, no body
constexpr int kClientWaitMs = 2000;  // a client silent this long is dropped, as is a stop

bool ReadWhole(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return static_cast<bool>(in) || in.eof();
}

std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Sends the bytes unless the client stops reading for kClientWaitMs or the stop pipe is written:
// a client that asks and never reads must not hold the server, or the game's quit, in a send.
bool SendAll(int socket, int stop, std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd wait[] = {{socket, POLLOUT, 0}, {stop, POLLIN, 0}};
    if (poll(wait, 2, kClientWaitMs) <= 0 || wait[1].revents) return false;
    // MSG_NOSIGNAL: a client that has gone must not end the game with SIGPIPE.
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void SendAnswer(int socket, int stop, const char* status, const char* type, std::string_view body) {
  std::string head = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n\r\n";
  if (SendAll(socket, stop, head)) SendAll(socket, stop, body);
}

// The path of "GET /name HTTP/1.x", or empty for anything else.
std::string_view GetPath(std::string_view request) {
  if (!request.starts_with("GET ")) return {};
  request.remove_prefix(4);
  const std::size_t end = request.find(' ');
  if (end == std::string_view::npos || !request.substr(end + 1).starts_with("HTTP/1.")) return {};
  return request.substr(0, end);
}

}  // namespace

SamplePromoServer::~SamplePromoServer() {
  if (thread_.joinable()) {
    const char stop = 1;
    if (write(stopPipe_[1], &stop, 1) != 1) {
      // The pipe cannot be full or closed here; the join would wait for the client timeout.
    }
    thread_.join();
  }
  for (int fd : {listener_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) close(fd);
}

bool SamplePromoServer::Start(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool png = entry.path().extension() == ".png";
    if (!entry.is_regular_file() || (!png && name != kCatalogueName)) continue;
    files_["/" + name] = File{entry.path(), {}, png ? "image/png" : "application/json"};
  }
  const auto catalogue = files_.find(std::string("/") + kCatalogueName);
  if (ec || catalogue == files_.end() ||
      !ReadWhole(catalogue->second.path, catalogue->second.body)) {
    engine::Log::Error("sample promotion catalogue not found in " + folder.string());
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;  // the system picks
  inet_pton(AF_INET, kHost, &address.sin_addr);
  socklen_t length = sizeof address;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stopPipe_, O_CLOEXEC) != 0) {
    engine::Log::Error("sample promotion server could not get a port");
    return false;
  }
  port_ = ntohs(address.sin_port);
  catalogue->second.body = ReplaceAll(catalogue->second.body, kBasePlaceholder,
                                      "http://" + std::string(kHost) + ":" + std::to_string(port_));
  // The socket listens already: a request sent from here on waits in its queue.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

std::string SamplePromoServer::CatalogueUrl() const {
  return "http://" + std::string(kHost) + ":" + std::to_string(port_) + "/" + kCatalogueName;
}

void SamplePromoServer::Serve() {
  for (;;) {
    pollfd wait[] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(wait, 2, -1) < 0) continue;  // a signal; wait again
    if (wait[1].revents) return;
    if (!(wait[0].revents & POLLIN)) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

void SamplePromoServer::Answer(int client) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd wait[] = {{client, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(wait, 2, kClientWaitMs) <= 0 || wait[1].revents) return;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
    if (request.size() > kMaxRequestBytes) {
      SendAnswer(client, stopPipe_[0], "431 Request Header Fields Too Large", "text/plain", "");
      return;
    }
  }
  const std::string_view path = GetPath(request);
  if (path.empty()) {
    SendAnswer(client, stopPipe_[0], "400 Bad Request", "text/plain", "");
    return;
  }
  auto it = files_.find(std::string(path));
  std::string picture;
  if (it == files_.end() || (it->second.body.empty() && !ReadWhole(it->second.path, picture))) {
    SendAnswer(client, stopPipe_[0], "404 Not Found", "text/plain", "");
    return;
  }
  SendAnswer(client, stopPipe_[0], "200 OK", it->second.type,
             it->second.body.empty() ? picture : it->second.body);
}

}  // namespace plankrun
