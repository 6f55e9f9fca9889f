#pragma once
// Serves the sample promotion catalogue and its pictures on the loopback interface, on a port the
// system picks, so promotion runs its real download path with nothing set up.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace plankrun {

class SamplePromoServer {
 public:
  SamplePromoServer();
  ~SamplePromoServer();
  SamplePromoServer(const SamplePromoServer&) = delete;
  SamplePromoServer& operator=(const SamplePromoServer&) = delete;

  // Loads the catalogue and pictures from `folder` and starts serving; false (with an error
  // line) when the files are missing or no port could be had.
  bool Start(const std::filesystem::path& folder);
  // The catalogue's address, valid after Start.
  std::string CatalogueUrl() const;

 private:
  struct File {
    std::string body;
    std::string type;
  };
  std::map<std::string, File> files_;  // by request path; nothing else is served
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace plankrun
