#include "app/heap_upkeep.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plankrun {

void ShareOneMallocArena() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

void HeapTrimAfterLoad::DrainMainThreadQueue() {
  if (loadedAt_ < 0 || rt_.GetTime().frameCount - loadedAt_ < kFramesAfterLoad) return;
  loadedAt_ = -1;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace plankrun
