#include "bench/game/bullet_step_timer.h"

#include <LinearMath/btQuickprof.h>

#include <cstring>

#include "bench/game/child_process.h"

namespace bench_support {
namespace {

// Bullet 3.24 opens no zone around stepSimulation itself; this one holds nearly all of it
// (collision detection, solver, integration). What is left outside is a few loops over the
// bodies (kinematic state, gravity, clearing forces), so the figure errs low.
constexpr const char* kStepZone = "internalSingleStepSimulation";

int depth = 0;
int timedDepth = 0;  // depth of the open stepSimulation zone; 0 when none
std::int64_t openedAt = 0;
std::int64_t total = 0;
btEnterProfileZoneFunc* previousEnter = nullptr;
btLeaveProfileZoneFunc* previousLeave = nullptr;

void Enter(const char* name) {
  ++depth;
  if (timedDepth == 0 && std::strcmp(name, kStepZone) == 0) {
    timedDepth = depth;
    openedAt = SteadyNowNs();
  }
}

void Leave() {
  if (timedDepth != 0 && depth == timedDepth) {
    total += SteadyNowNs() - openedAt;
    timedDepth = 0;
  }
  --depth;
}

}  // namespace

BulletStepTimer::BulletStepTimer() {
  previousEnter = btGetCurrentEnterProfileZoneFunc();
  previousLeave = btGetCurrentLeaveProfileZoneFunc();
  depth = timedDepth = 0;
  total = 0;
  btSetCustomEnterProfileZoneFunc(&Enter);
  btSetCustomLeaveProfileZoneFunc(&Leave);
}

BulletStepTimer::~BulletStepTimer() {
  btSetCustomEnterProfileZoneFunc(previousEnter);
  btSetCustomLeaveProfileZoneFunc(previousLeave);
}

std::int64_t BulletStepTimer::Take() {
  const std::int64_t t = total;
  total = 0;
  return t;
}

}  // namespace bench_support
