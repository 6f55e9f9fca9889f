#include "game/music_loops.h"

#include <chrono>
#include <vector>

namespace plankrun {
namespace {

struct Entry {
  MusicLoops::Maker make;
  std::shared_future<MusicLoops::Clip> held;  // invalid once dropped
  std::weak_ptr<engine::AudioClip> dropped;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

bool Ready(const std::shared_future<MusicLoops::Clip>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

std::shared_future<MusicLoops::Clip> MusicLoops::Get(Maker make) {
  Entry* entry = nullptr;
  for (Entry& e : Entries())
    if (e.make == make) entry = &e;
  if (!entry) entry = &Entries().emplace_back(Entry{make, {}, {}});
  if (entry->held.valid()) return entry->held;
  if (Clip alive = entry->dropped.lock()) {
    std::promise<Clip> again;
    again.set_value(std::move(alive));
    entry->held = again.get_future().share();
  } else {
    entry->held = std::async(std::launch::async, make).share();
  }
  return entry->held;
}

void MusicLoops::DropUnused() {
  for (Entry& e : Entries()) {
    // Dropping a loop still being made would wait here for the worker to finish it.
    if (!e.held.valid() || !Ready(e.held)) continue;
    e.dropped = e.held.get();
    e.held = {};
  }
}

std::size_t MusicLoops::HeldCount() {
  std::size_t n = 0;
  for (const Entry& e : Entries()) n += e.held.valid() ? 1 : 0;
  return n;
}

}  // namespace plankrun
