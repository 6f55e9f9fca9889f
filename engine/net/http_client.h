#pragma once
// The runtime's HTTP service: holds the settings, starts the worker thread on the first request
// and, at step 5 of each frame (before routines), marks the transfers the worker has finished as
// done, so a routine awaiting one resumes in that same frame.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/net/http_settings.h"
#include "engine/net/http_transfer.h"

namespace engine {

class Runtime;
class HttpWorker;

class HttpClient : public Subsystem {
 public:
  HttpClient();
  ~HttpClient() override;

  // The runtime's client, added on first use (main thread).
  static HttpClient& Of(Runtime& runtime);

  // Applies to requests sent from now on.
  HttpSettings settings;

  void Send(std::shared_ptr<HttpTransfer> transfer);
  void DrainMainThreadQueue() override;
  // Transfers sent and not yet delivered or dropped; 0 when the client is idle.
  std::size_t Pending() const;
  bool WorkerStarted() const { return worker_ != nullptr; }

 private:
  std::shared_ptr<HttpWorker> worker_;
  std::vector<std::shared_ptr<HttpTransfer>> scratch_;
};

}  // namespace engine
