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
  // Opens an existing queue only to read it: nothing is created, changed or deleted. Null, with
  // an error line, when `file` is not a queue.
  static std::unique_ptr<EventQueue> OpenReadOnly(const std::filesystem::path& file);

  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Returns once the row has committed. Past the cap the oldest rows go and are counted as
  // dropped. False when the write failed.
  bool Append(std::string_view session, std::int64_t timeMs, std::string_view kind,
              std::string_view body);
  // Up to `max` events after `afterSeq`, oldest first. Rows that do not decode are deleted and
  // logged: left in place they would block the queue for ever (a read-only queue skips them).
  std::vector<AnalyticsEvent> Peek(std::size_t max, std::int64_t afterSeq = 0);
  // Deletes an accepted batch (events as Peek returned them) and takes `reportedDropped` off the
  // dropped count, in one transaction: an accepted batch is never half forgotten. Events of the
  // batch that the cap trimmed while it was in flight were delivered, so they are taken off too.
  bool RemoveBatch(const std::vector<AnalyticsEvent>& batch, std::int64_t reportedDropped = 0);
  // Deletes one event the collector will never take and counts it as dropped.
  bool DropRefused(std::int64_t seq);
  std::size_t Count();
  // Events dropped by the cap and not yet reported.
  std::int64_t Dropped();
  // Takes `reported` off the dropped count once a batch that carried it was accepted.
  bool ForgetDropped(std::int64_t reported);

 private:
  EventQueue(sqlite3* db, std::size_t cap, bool readOnly)
      : db_(db), cap_(cap), readOnly_(readOnly) {}
  static std::unique_ptr<EventQueue> Connect(const std::string& name, std::size_t cap,
                                             bool readOnly = false);
  bool Exec(const char* sql);
  std::int64_t QueryInt(const char* sql);

  sqlite3* db_;
  std::size_t cap_;
  bool readOnly_;
};

}  // namespace sdk
