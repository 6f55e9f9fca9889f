#pragma once
// The preference store's writes on their way to SQLite, off the main thread.
//
// The main thread appends each write (or each transaction's writes) as one checksummed record to
// "<database>-writes", mapped shared into memory: once the copy is done the kernel's page cache
// holds it, so a process killed at that moment still has it. The file's blocks are reserved before
// a record goes in, so a full disk refuses the write instead of faulting. A writer thread then
// commits the records to SQLite (with its disk sync) and empties the file; while the database keeps
// it waiting or refuses, the writer syncs the file itself, so a power cut loses at most the last
// few milliseconds. Opening replays what a dead process left there; records carry a sequence number
// that the database remembers, so a replay never undoes a newer value.
//
// The writer keeps looking for new records every few milliseconds while writes keep coming, and
// sleeps once they stop: a game saving every frame wakes it once, not once per write.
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
  // the whole record; false when the file refused it (nothing of it counts then). The log says
  // once that saving is failing, whether the file or the database refuses, and once that it works
  // again.
  void Begin();
  void Add(std::string_view key, const StoredValue& value);
  bool Append();
  // Why the last Append returned false.
  const std::string& Refusal() const { return refusal_; }

  // Blocks until every record appended so far is committed (true) or the commit fails (false).
  bool WaitIdle();

  static std::filesystem::path FileFor(const std::filesystem::path& database);

 private:
  using Clock = std::chrono::steady_clock;
  WriteQueue(int fd, char* map, std::filesystem::path database, sqlite3* db,
             std::chrono::milliseconds busyTimeout, std::uint64_t lastSeq,
             std::uint64_t committedSeq, std::uint64_t queuedBytes);
  bool Reserve(std::uint64_t bytes);  // with mutex_ held
  void Run();
  bool Commit(std::uint64_t from, std::uint64_t to);
  void SyncAppended();                      // writer thread, without mutex_
  void SayFailing(const std::string& why);  // with mutex_ held
  static int OnBusy(void* queue, int count);

  const int fd_;
  char* const map_;  // the whole file, mapped shared
  const std::filesystem::path database_;
  sqlite3* const db_;  // writer thread only
  const std::chrono::milliseconds busyTimeout_;
  std::string record_;
  std::string refusal_;           // main thread
  std::uint64_t lastSeq_;         // main thread
  std::uint64_t committedSeq_;    // writer thread
  std::vector<char> readBuffer_;  // writer thread
  std::string lastError_;         // writer thread
  Clock::time_point busySince_;   // writer thread

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::uint64_t reserved_ = 0;   // bytes of the file whose blocks are reserved, all zero past end_
  std::uint64_t end_;            // bytes appended to the file
  std::uint64_t committed_ = 0;  // bytes of it committed to SQLite
  std::uint64_t synced_ = 0;     // bytes of it the writer has synced to disk itself
  bool asleep_ = false;          // the writer waits for a call, not looking by itself
  bool busy_ = false;
  int attempts_ = 0;       // commits tried since WaitIdle began
  bool failing_ = false;   // the database refuses the queued writes
  bool refusing_ = false;  // the last append was refused
  bool saidFailing_ = false;
  bool retryNow_ = false;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace engine
