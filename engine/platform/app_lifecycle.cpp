#include "engine/platform/app_lifecycle.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/storage/preference_store.h"

namespace engine {

AppLifecycle& AppLifecycle::Of(Runtime& runtime) {
  if (auto* life = runtime.GetSubsystem<AppLifecycle>()) return *life;
  return runtime.AddSubsystem(std::make_unique<AppLifecycle>(runtime));
}

int AppLifecycle::AddListener(Listener listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void AppLifecycle::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void AppLifecycle::Raise(AppEvent event) {
  const bool toBackground =
      event == AppEvent::WillEnterBackground || event == AppEvent::DidEnterBackground;
  if (toBackground && inBackground_) return;
  if (event == AppEvent::DidEnterForeground && !inBackground_) return;
  Trace::Event("app_event", {{"kind", std::string(AppEventName(event))}});
  if (toBackground) {
    inBackground_ = true;
    runtime_.SetPaused(true);
    Prefs().Flush();
  }
  // By index: a listener may add another one.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].fn(event);
  if (event == AppEvent::DidEnterForeground) {
    inBackground_ = false;
    runtime_.SetPaused(false);
  }
  if (event == AppEvent::LowMemory) Log::Info("Low-memory warning: dropped what can be rebuilt");
}

}  // namespace engine
