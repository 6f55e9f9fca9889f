#pragma once
// Times Bullet's own stepping (its internal step's profile zone) inside the engine's physics
// step, so the game's frame can be set beside the physics library alone on the same bodies.
#include <cstdint>

namespace bench_support {

class BulletStepTimer {
 public:
  BulletStepTimer();  // installs Bullet's profile-zone hooks; one timer at a time
  ~BulletStepTimer();
  BulletStepTimer(const BulletStepTimer&) = delete;
  BulletStepTimer& operator=(const BulletStepTimer&) = delete;

  // Nanoseconds spent in Bullet's internal steps since the last call.
  std::int64_t Take();
};

}  // namespace bench_support
