#pragma once
// The one thread that runs every GET on a curl multi handle. It never touches scene objects:
// finished transfers wait in a list until the main thread takes them.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/http_transfer.h"

namespace engine {

class HttpWorker {
 public:
  HttpWorker();
  ~HttpWorker();  // aborts what is still running and joins the thread
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Submit(std::shared_ptr<HttpTransfer> transfer);
  // Makes the thread look at cancelled transfers now instead of at its next wake-up.
  void Wake();
  // Moves the transfers finished since the last call into `out` (main thread).
  void TakeFinished(std::vector<std::shared_ptr<HttpTransfer>>& out);
  // Transfers the worker still holds: queued, running or finished but not yet taken.
  std::size_t Pending() const;

 private:
  struct Active;

  void Run();
  void Start(std::shared_ptr<HttpTransfer> transfer);
  void Finish(Active& active, int curlCode);
  void DropCancelled();
  void CollectDone();
  void Remove(Active& active);

  void* multi_ = nullptr;  // CURLM*, kept out of the header
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<HttpTransfer>> incoming_;
  std::vector<std::shared_ptr<HttpTransfer>> finished_;
  bool stop_ = false;
  std::atomic<std::size_t> running_{0};
  std::vector<std::unique_ptr<Active>> active_;  // worker thread only
  std::thread thread_;
};

}  // namespace engine
