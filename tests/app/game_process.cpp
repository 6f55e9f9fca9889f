#include "tests/app/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "tests/support/child_command.h"

extern char** environ;

namespace app_test {

GameProcess::GameProcess(const std::vector<std::string>& args, std::filesystem::path outputFile)
    : outputFile_(std::move(outputFile)) {
  std::vector<std::string> all = testing_support::ChildCommand(PLANKRUN_EXE);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
  if (pid_ > 0) Kill();
}

int GameProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) status = -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void GameProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait();
}

std::string GameProcess::Output() const {
  std::ifstream in(outputFile_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

GameResult RunGame(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  GameProcess game(args, scratch / "output.txt");
  GameResult result;
  result.exitCode = game.Wait();
  result.output = game.Output();
  return result;
}

}  // namespace app_test
