#pragma once
// The app's life on a phone, for one runtime. Going to the background pauses the runtime (no
// game time, no physics) and flushes the preference store, since the system may kill a
// background app without a word; coming back to the foreground resumes it. Listeners do the
// rest (silence the sound, drop what a low-memory warning asks for), in the order they were
// added, after the runtime has been paused or before it resumes.
//
//   auto& life = engine::AppLifecycle::Of(runtime);
//   life.AddListener([&](engine::AppEvent e) { if (e == engine::AppEvent::LowMemory) cache.Drop();
//   }); life.Raise(engine::AppEvent::WillEnterBackground);  // the window or a script does this
#include <functional>
#include <vector>

#include "engine/core/app_event.h"
#include "engine/core/subsystem.h"

namespace engine {

class Runtime;

class AppLifecycle : public Subsystem {
 public:
  using Listener = std::function<void(AppEvent)>;

  explicit AppLifecycle(Runtime& runtime) : runtime_(runtime) {}
  /// The runtime's lifecycle, added on first use (main thread).
  static AppLifecycle& Of(Runtime& runtime);

  int AddListener(Listener listener);  ///< returns an id for RemoveListener
  void RemoveListener(int id);

  /// Main thread. Either background event pauses (a system may skip the first); a repeat does
  /// nothing. Only did-enter-foreground resumes: before it the surface may not be back yet.
  void Raise(AppEvent event);
  bool InBackground() const { return inBackground_; }

 private:
  Runtime& runtime_;
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  bool inBackground_ = false;
};

}  // namespace engine
