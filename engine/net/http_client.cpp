#include "engine/net/http_client.h"

#include "engine/core/runtime.h"
#include "engine/net/http_worker.h"

namespace engine {

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Of(Runtime& runtime) {
  if (auto* client = runtime.GetSubsystem<HttpClient>()) return *client;
  return runtime.AddSubsystem(std::make_unique<HttpClient>());
}

void HttpClient::Send(std::shared_ptr<HttpTransfer> transfer) {
  if (!worker_) worker_ = std::make_shared<HttpWorker>();
  if (!transfer->ownSettings) transfer->settings = settings;
  transfer->worker = worker_;
  worker_->Submit(std::move(transfer));
}

void HttpClient::DrainMainThreadQueue() {
  if (!worker_) return;
  worker_->TakeFinished(scratch_);
  for (auto& t : scratch_) {
    // A handle released after the worker finished: nothing of it reaches the game.
    if (!t->cancelled) t->done = true;
  }
  scratch_.clear();
}

std::size_t HttpClient::Pending() const {
  return worker_ ? worker_->Pending() : 0;
}

}  // namespace engine
