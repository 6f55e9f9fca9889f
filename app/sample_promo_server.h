#pragma once
// Serves the sample promotion catalogue and its pictures on the loopback interface, on a port the
// system picks, so promotion runs its real download path with nothing set up.
//
// A few dozen lines of sockets rather than an HTTP library: the game asks for a handful of files
// one at a time, and a full server library brings TLS and compression libraries the game never
// uses here (1.1 MB of their pages resident). One thread answers one connection at a time, GET
// only, each answer closing its connection.
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace plankrun {

class SamplePromoServer {
 public:
  SamplePromoServer() = default;
  ~SamplePromoServer();  // stops at once, even with a client connected and silent
  SamplePromoServer(const SamplePromoServer&) = delete;
  SamplePromoServer& operator=(const SamplePromoServer&) = delete;

  // Finds the catalogue and pictures in `folder` and starts serving; false (with an error line)
  // when the catalogue is missing or no port could be had.
  bool Start(const std::filesystem::path& folder);
  // The catalogue's address, valid after Start.
  std::string CatalogueUrl() const;

 private:
  struct File {
    std::filesystem::path path;  // a picture is read from disk when asked for
    std::string body;            // the catalogue, held with its addresses filled in
    const char* type;
  };

  void Serve();
  void Answer(int client);

  std::map<std::string, File> files_;  // by request path; nothing else is served
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};  // a byte written here ends the thread's wait
  std::thread thread_;
  int port_ = 0;
};

}  // namespace plankrun
