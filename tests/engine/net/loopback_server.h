#pragma once
// Test servers on 127.0.0.1: a cpp-httplib server on a free port, and raw TCP listeners for the
// misbehaviours httplib will not produce (a peer that never answers, a body cut short).
#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace net_test {

class LoopbackServer {
 public:
  LoopbackServer();  // add routes through Http(), then Start()
  ~LoopbackServer();
  httplib::Server& Http() { return server_; }
  void Start();
  std::string Url(std::string_view path) const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Accepts connections on a free port; `serve` gets each connected socket and returns when done
// with it (the socket is closed afterwards). Without `serve` it listens but never accepts, so
// a client connects and then hears nothing.
class RawServer {
 public:
  using Serve = std::function<void(int socket)>;
  explicit RawServer(Serve serve = nullptr);
  ~RawServer();
  std::string Url(std::string_view path) const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  Serve serve_;
  std::thread thread_;
};

// Reads an HTTP request head (up to the blank line) from a raw socket.
void ReadRequestHead(int socket);
void SendAll(int socket, std::string_view data);

// A port nothing listens on.
int ClosedPort();

}  // namespace net_test
