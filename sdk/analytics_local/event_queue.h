#pragma once
// The analytics queue in SQLite: one committed row per event, oldest first, capped. Each thread
// opens its own queue on the same file; SQLite serialises the writers.
//
// Nothing here throws: failures are logged with Log::Error and reported as false or empty.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics_local/analytics_event.h"

struct sqlite3;

namespace sdk {

class EventQueue {
 public:
  static constexpr std::string_view kFileName = "analytics.db";
  static constexpr std::size_t kDefaultCap = 10'000;
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  // Opens (creating it and its folder when needed) the queue in `file`. Null, with an error line,
  // when the file cannot be used.
  static std::unique_ptr<EventQueue> Open(const std::filesystem::path& file,
                                          std::size_t cap = kDefaultCap);
  static std::unique_ptr<EventQueue> OpenInMemory(std::size_t cap = kDefaultCap);

  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Returns once the row has committed. Past the cap the oldest rows go and are counted as
  // dropped. False when the write failed.
  bool Append(std::string_view session, std::int64_t timeMs, std::string_view kind,
              std::string_view body);
  // Up to `max` events after `afterSeq`, oldest first. Rows that do not decode are deleted and
  // logged: left in place they would block the queue for ever.
  std::vector<AnalyticsEvent> Peek(std::size_t max, std::int64_t afterSeq = 0);
  // Deletes every event up to and including `lastSeq` and takes `reportedDropped` off the
  // dropped count, in one transaction: an accepted batch is never half forgotten.
  bool RemoveThrough(std::int64_t lastSeq, std::int64_t reportedDropped = 0);
  std::size_t Count();
  // Events dropped by the cap and not yet reported.
  std::int64_t Dropped();
  // Takes `reported` off the dropped count once a batch that carried it was accepted.
  bool ForgetDropped(std::int64_t reported);

 private:
  EventQueue(sqlite3* db, std::size_t cap) : db_(db), cap_(cap) {}
  static std::unique_ptr<EventQueue> Connect(const std::string& name, std::size_t cap);
  bool Exec(const char* sql);
  std::int64_t QueryInt(const char* sql);

  sqlite3* db_;
  std::size_t cap_;
};

}  // namespace sdk
