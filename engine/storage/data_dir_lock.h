#pragma once
// One running game per data folder: an exclusive lock on "<dir>/plankrun.lock", held while this
// object lives. It is the operating system's lock (flock), so a killed game releases it at once
// and the file left behind never blocks the next start.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataDirLock {
 public:
  static constexpr const char* kFileName = "plankrun.lock";

  // Creates the folder when needed. Null, with `why` set, when another process holds the folder or
  // the lock cannot be taken. In a folder nobody may write, the lock holds nothing and never fails.
  static std::unique_ptr<DataDirLock> Acquire(const std::filesystem::path& dir, std::string& why);

  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_;  // -1: a read-only folder without a lock file
};

}  // namespace engine
