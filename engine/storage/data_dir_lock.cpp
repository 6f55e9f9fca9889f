#include "engine/storage/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const std::filesystem::path& dir,
                                                  std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path file = dir / kFileName;
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A folder we may not write: a lock file already there still takes the lock read-only, and
  // without one no game can change anything here, so there is nothing to guard.
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
  }
  if (fd < 0) {
    why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    why = error == EWOULDBLOCK ? "the data folder " + dir.string() + " is in use by another game"
                               : "cannot lock " + file.string() + ": " + std::strerror(error);
    return nullptr;
  }
  return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace engine
