#pragma once
// The preference store's writes on their way to SQLite, off the main thread.
//
// The main thread appends each write (or each transaction's writes) as one checksummed record to
// "<database>-writes", mapped shared into memory: once the copy is done the kernel's page cache
// holds it, so a process killed at that moment still has it. A writer thread then commits the
// records to SQLite (with its disk sync) and empties the file. Opening replays what a dead process
// left there; records carry a sequence number that the database remembers, so a replay never undoes
// a newer value.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;

namespace engine {

// One stored value: an int or a string.
struct StoredValue {
  bool isInt = false;
  int number = 0;
  std::string text;
};

class WriteQueue {
 public:
  struct Write {
    std::string key;
    StoredValue value;
  };

  // Opens the queue file next to `database` and the writer's own connection. `recovered` gets, in
  // order, the writes a previous process queued but did not commit; the writer commits them soon.
  // Null (and logged) when the queue file cannot be opened.
  static std::unique_ptr<WriteQueue> Open(const std::filesystem::path& database,
                                          std::chrono::milliseconds busyTimeout,
                                          std::vector<Write>& recovered);
  // Commits what is queued (one attempt) and stops the writer. What still fails stays in the file.
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Main thread: gathers one record, then appends it. Append returns true once the kernel holds
  // the whole record; false when the file refused it (nothing of it counts then).
  void Begin();
  void Add(std::string_view key, const StoredValue& value);
  bool Append();

  // Blocks until every record appended so far is committed (true) or the commit fails (false).
  bool WaitIdle();

  static std::filesystem::path FileFor(const std::filesystem::path& database);

 private:
  WriteQueue(int fd, char* map, std::size_t capacity, std::filesystem::path database, sqlite3* db,
             std::uint64_t lastSeq, std::uint64_t committedSeq, std::uint64_t queuedBytes);
  void Run();
  bool Commit(std::uint64_t from, std::uint64_t to);

  const int fd_;
  char* const map_;  // the whole file, mapped shared
  const std::filesystem::path database_;
  sqlite3* const db_;  // writer thread only
  std::string record_;
  std::uint64_t lastSeq_;         // main thread
  std::uint64_t committedSeq_;    // writer thread
  std::vector<char> readBuffer_;  // writer thread
  std::string lastError_;         // writer thread

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::size_t capacity_;         // the file's size
  std::uint64_t end_;            // bytes appended to the file
  std::uint64_t committed_ = 0;  // bytes of it committed to SQLite
  bool busy_ = false;
  int attempts_ = 0;  // commits tried since WaitIdle began
  bool failing_ = false;
  bool retryNow_ = false;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace engine
