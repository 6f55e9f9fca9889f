#pragma once
// Runs a program as a child process and reports what the kernel says it cost: the benchmarks
// that measure start-up and peak memory look at the real binary, not at a copy of its set-up.
#include <cstdint>
#include <string>
#include <vector>

namespace bench_support {

struct ChildRun {
  bool started = false;
  int exitCode = -1;
  long maxRssKb = 0;         // peak resident set of the child (wait4's ru_maxrss)
  double cpuSeconds = 0;     // user + system time of the child
  std::int64_t spawnNs = 0;  // steady clock just before the spawn
  std::int64_t exitNs = 0;   // steady clock once it has been reaped
  std::string out;           // everything it wrote to stdout
};

// argv[0] is a path. stderr goes to /dev/null; the environment is inherited, with `env`
// ("NAME=value" entries) set on top.
ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// Runs the game binary `exe` with `args` and a saved-data folder of its own, made for the run and
// removed after it (not started when no folder can be made).
ChildRun RunGameOnFreshData(const std::string& exe, std::vector<std::string> args);

// The number after `key ` on a line of `text`, or -1.
std::int64_t FindValue(const std::string& text, const std::string& key);

std::int64_t SteadyNowNs();

}  // namespace bench_support
