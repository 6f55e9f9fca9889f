#include "app/sample_promo_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/log.h"

namespace plankrun {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr std::size_t kWorkers = 2;
constexpr const char* kCatalogueName = "catalogue.json";
// The catalogue names its pictures relative to wherever it is served from.
constexpr std::string_view kBasePlaceholder = "{{base}}";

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

}  // namespace

SamplePromoServer::SamplePromoServer() = default;

SamplePromoServer::~SamplePromoServer() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

bool SamplePromoServer::Start(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool png = entry.path().extension() == ".png";
    if (!entry.is_regular_file() || (!png && name != kCatalogueName)) continue;
    File file;
    if (!ReadWhole(entry.path(), file.body)) continue;
    file.type = png ? "image/png" : "application/json";
    files_["/" + name] = std::move(file);
  }
  if (ec || !files_.contains(std::string("/") + kCatalogueName)) {
    engine::Log::Error("sample promotion catalogue not found in " + folder.string());
    return false;
  }
  server_ = std::make_unique<httplib::Server>();
  // A worker holding a kept-alive connection finishes its wait before stop() can join it, so the
  // default 5 s wait held every quit for 5 s; a loopback server gains nothing from reuse.
  server_->set_keep_alive_timeout(0);
  // The game asks for one file at a time; the default pool is a thread a core, each with its
  // stack and its own malloc arena.
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  port_ = server_->bind_to_any_port(kHost);
  if (port_ <= 0) {
    engine::Log::Error("sample promotion server could not get a port");
    server_.reset();
    return false;
  }
  File& catalogue = files_[std::string("/") + kCatalogueName];
  catalogue.body = ReplaceAll(catalogue.body, kBasePlaceholder,
                              "http://" + std::string(kHost) + ":" + std::to_string(port_));
  server_->Get(R"(/[A-Za-z0-9._-]+)", [this](const httplib::Request& req, httplib::Response& res) {
    auto it = files_.find(req.path);
    if (it == files_.end()) {
      res.status = 404;
      return;
    }
    res.set_content(it->second.body, it->second.type);
  });
  // stop() does nothing until the accept loop has started, so a game that quits within a few
  // frames would stop a server not yet running and then wait for ever in the join. The loop is
  // waited for here; `done` ends the wait should listening fail instead.
  auto done = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([server = server_.get(), done] {
    server->listen_after_bind();
    *done = true;
  });
  while (!server_->is_running() && !*done)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

std::string SamplePromoServer::CatalogueUrl() const {
  return "http://" + std::string(kHost) + ":" + std::to_string(port_) + "/" + kCatalogueName;
}

}  // namespace plankrun
