#pragma once
// The command line that starts a program of this build as a child process. A cross-compiled
// build's programs are for another processor: they start through the build's emulator, named
// first, so no binfmt handler need be registered on the machine.
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> ChildCommand(const std::string& program) {
  // PLANKRUN_TEST_EMULATOR is the emulator's command line as string literals ("qemu-aarch64").
  std::vector<std::string> command{
#ifdef PLANKRUN_TEST_EMULATOR
      PLANKRUN_TEST_EMULATOR,
#endif
  };
  command.push_back(program);
  return command;
}

}  // namespace testing_support
