#pragma once
// The game binary as a child process, its stdout and stderr kept in one text, for tests of what
// the command line, the data folder and the trace file do to a real run.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app_test {

class GameProcess {
 public:
  // Starts `plankrun args...`; its output goes to `outputFile`.
  GameProcess(const std::vector<std::string>& args, std::filesystem::path outputFile);
  ~GameProcess();  // kills it when still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  int Wait();   // the exit code; -1 when it died of a signal or never started
  void Kill();  // SIGKILL, then reaped
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path outputFile_;
};

struct GameResult {
  int exitCode = -1;
  std::string output;
};

// Runs the game to its end.
GameResult RunGame(const std::vector<std::string>& args, const std::filesystem::path& scratch);

}  // namespace app_test
