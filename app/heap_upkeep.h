#pragma once
// How the game's process keeps its heap small (glibc's malloc; elsewhere these do nothing).
#include <cstdint>

#include "engine/core/runtime.h"
#include "engine/core/subsystem.h"

namespace plankrun {

// glibc gives each thread that allocates an arena of its own, up to eight a core, and each keeps
// its free blocks: the driver's rasteriser threads, the HTTP worker, the store's writer, the
// audio callback, the sample server. They allocate little, so they share the main thread's. Call
// before any thread starts.
void ShareOneMallocArena();

// A second after each scene load, when its first frames have compiled the driver's shaders and
// its pictures have been uploaded, hands the heap's wholly free pages back to the system (once:
// 0.3 ms on a drawn level, page faults over a level unchanged). malloc keeps them otherwise.
class HeapTrimAfterLoad : public engine::Subsystem {
 public:
  static constexpr std::int64_t kFramesAfterLoad = 60;

  explicit HeapTrimAfterLoad(const engine::Runtime& rt) : rt_(rt) {}
  void OnSceneLoaded() override { loadedAt_ = rt_.GetTime().frameCount; }
  void DrainMainThreadQueue() override;

 private:
  const engine::Runtime& rt_;
  std::int64_t loadedAt_ = -1;
};

}  // namespace plankrun
