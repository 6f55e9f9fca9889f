#include "sdk/analytics_local/event_queue.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"

namespace sdk {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session TEXT NOT NULL, time_ms INTEGER NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "INSERT OR IGNORE INTO counters (name, value) VALUES ('dropped', 0);";
constexpr const char* kInsert =
    "INSERT INTO events (session, time_ms, kind, body) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kTrim =
    "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1)";
constexpr const char* kAddDropped = "UPDATE counters SET value = value + ?1 WHERE name = 'dropped'";
constexpr const char* kSelect =
    "SELECT seq, session, time_ms, kind, body FROM events WHERE seq > ?1 ORDER BY seq LIMIT ?2";
constexpr const char* kDeleteOne = "DELETE FROM events WHERE seq = ?1";
constexpr const char* kDeleteThrough = "DELETE FROM events WHERE seq <= ?1";
constexpr const char* kCountBetween = "SELECT count(*) FROM events WHERE seq BETWEEN ?1 AND ?2";
constexpr const char* kForgetDropped =
    "UPDATE counters SET value = max(0, value - ?1) WHERE name = 'dropped'";

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      engine::Log::Error(std::string("analytics queue: ") + sqlite3_errmsg(db));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void Bind(int i, std::string_view v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Runs a statement that returns no rows.
  bool Run() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    engine::Log::Error(std::string("analytics queue: ") + sqlite3_errmsg(db_));
    return false;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

}  // namespace

std::unique_ptr<EventQueue> EventQueue::Connect(const std::string& name, std::size_t cap,
                                                bool readOnly) {
  sqlite3* db = nullptr;
  const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(name.c_str(), &db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    engine::Log::Error("analytics queue: cannot open " + name + ": " +
                       (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, static_cast<int>(kBusyTimeout.count()));
  std::unique_ptr<EventQueue> queue(new EventQueue(db, cap, readOnly));
  if (readOnly) {
    // Both tables must be there; a file that is no queue is refused rather than read as empty.
    Statement events(db, "SELECT count(*) FROM events");
    Statement counters(db, "SELECT value FROM counters");
    return events && counters ? std::move(queue) : nullptr;
  }
  // WAL lets the uploader read while the game appends; FULL makes each commit survive a crash.
  if (!queue->Exec("PRAGMA journal_mode=WAL") || !queue->Exec("PRAGMA synchronous=FULL") ||
      !queue->Exec(kSchema))
    return nullptr;
  return queue;
}

std::unique_ptr<EventQueue> EventQueue::Open(const std::filesystem::path& file, std::size_t cap) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    engine::Log::Error("analytics queue: cannot create " + file.parent_path().string() + ": " +
                       ec.message());
    return nullptr;
  }
  return Connect(file.string(), cap);
}

std::unique_ptr<EventQueue> EventQueue::OpenInMemory(std::size_t cap) {
  return Connect(":memory:", cap);
}

std::unique_ptr<EventQueue> EventQueue::OpenReadOnly(const std::filesystem::path& file) {
  return Connect(file.string(), kDefaultCap, true);
}

EventQueue::~EventQueue() {
  sqlite3_close(db_);
}

bool EventQueue::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  engine::Log::Error(std::string("analytics queue: ") + (error ? error : "failed"));
  sqlite3_free(error);
  return false;
}

std::int64_t EventQueue::QueryInt(const char* sql) {
  Statement s(db_, sql);
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return 0;
  return sqlite3_column_int64(s.get(), 0);
}

bool EventQueue::Append(std::string_view session, std::int64_t timeMs, std::string_view kind,
                        std::string_view body) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  bool ok = false;
  {
    Statement insert(db_, kInsert);
    insert.Bind(1, session);
    insert.Bind(2, timeMs);
    insert.Bind(3, kind);
    insert.Bind(4, body);
    ok = insert.Run();
    const auto count = QueryInt("SELECT count(*) FROM events");
    const auto over = count - static_cast<std::int64_t>(cap_);
    if (ok && over > 0) {
      Statement trim(db_, kTrim);
      trim.Bind(1, over);
      Statement add(db_, kAddDropped);
      add.Bind(1, over);
      ok = trim.Run() && add.Run();
    }
  }
  if (ok && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

std::vector<AnalyticsEvent> EventQueue::Peek(std::size_t max, std::int64_t afterSeq) {
  std::vector<AnalyticsEvent> events;
  std::vector<std::int64_t> broken;
  {
    Statement select(db_, kSelect);
    if (!select) return events;
    select.Bind(1, afterSeq);
    select.Bind(2, static_cast<std::int64_t>(max));
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
      const std::int64_t seq = sqlite3_column_int64(select.get(), 0);
      auto event =
          EventFromRow(seq, ColumnText(select.get(), 1), sqlite3_column_int64(select.get(), 2),
                       ColumnText(select.get(), 3), ColumnText(select.get(), 4));
      if (event)
        events.push_back(std::move(*event));
      else
        broken.push_back(seq);
    }
  }
  for (std::int64_t seq : broken) {
    if (readOnly_) {
      engine::Log::Error("analytics queue: skipping unreadable event " + std::to_string(seq));
      continue;
    }
    engine::Log::Error("analytics queue: dropping unreadable event " + std::to_string(seq));
    Statement del(db_, kDeleteOne);
    del.Bind(1, seq);
    del.Run();
  }
  return events;
}

bool EventQueue::RemoveBatch(const std::vector<AnalyticsEvent>& batch,
                             std::int64_t reportedDropped) {
  if (batch.empty()) return ForgetDropped(reportedDropped);
  if (!Exec("BEGIN IMMEDIATE")) return false;
  bool ok = false;
  {
    // The batch was every row between its ends when it was read; those missing now were trimmed
    // by the cap after that, and counted as dropped although the collector has them.
    Statement present(db_, kCountBetween);
    present.Bind(1, batch.front().seq);
    present.Bind(2, batch.back().seq);
    ok = present && sqlite3_step(present.get()) == SQLITE_ROW;
    const std::int64_t trimmed =
        ok ? static_cast<std::int64_t>(batch.size()) - sqlite3_column_int64(present.get(), 0) : 0;
    Statement del(db_, kDeleteThrough);
    del.Bind(1, batch.back().seq);
    ok = ok && del.Run();
    if (ok && reportedDropped + trimmed > 0) {
      Statement forget(db_, kForgetDropped);
      forget.Bind(1, reportedDropped + std::max<std::int64_t>(trimmed, 0));
      ok = forget.Run();
    }
  }
  if (ok && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

bool EventQueue::DropRefused(std::int64_t seq) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  bool ok = false;
  {
    Statement del(db_, kDeleteOne);
    del.Bind(1, seq);
    Statement add(db_, kAddDropped);
    add.Bind(1, std::int64_t{1});
    ok = del.Run() && sqlite3_changes(db_) == 1 && add.Run();
  }
  if (ok && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

std::size_t EventQueue::Count() {
  return static_cast<std::size_t>(QueryInt("SELECT count(*) FROM events"));
}

std::int64_t EventQueue::Dropped() {
  return QueryInt("SELECT value FROM counters WHERE name = 'dropped'");
}

bool EventQueue::ForgetDropped(std::int64_t reported) {
  Statement s(db_, kForgetDropped);
  s.Bind(1, reported);
  return s.Run();
}

}  // namespace sdk
