#pragma once
// `plankrun analytics`: prints the analytics events queued in a data folder, one JSON object per
// line, oldest first: what the game would send to a collector. It only reads the queue.
#include <cstdio>
#include <filesystem>

namespace plankrun {

// Returns the exit code: 0, also when nothing is queued; 1 when the queue cannot be read.
int PrintQueuedAnalytics(const std::filesystem::path& dataDir, std::FILE* out = stdout);

}  // namespace plankrun
