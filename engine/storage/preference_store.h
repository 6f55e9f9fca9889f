#pragma once
// The player's saved data: a persistent map from string keys to ints or strings, kept in SQLite.
//
// Each key holds one value, either an int or a string; the last write wins whatever its type.
// Reading a key as the other type (GetInt on a string, GetString on an int) returns the default,
// and HasKey is true for both. There are no deletes.
//
// A store on a file hands its writes to a write queue (write_queue.h): a Set* call returns once the
// kernel holds the write, so a process killed right after it keeps the value, and a writer thread
// commits it to SQLite with the disk sync, off the main thread. A power cut can lose the writes
// of the last moments that the writer had not committed yet (it looks for them every few
// milliseconds and commits them within one disk sync; while the database keeps it waiting, it
// syncs the queue file instead), never part of a transaction. Reads see every write at once.
// Nothing here throws. A write that cannot be queued (a full disk, a queue the writer has not
// caught up with) returns false and its value is kept in memory, where reads find it; every later
// write retries the values kept. When the database refuses the queued writes (a lock held too
// long) they wait in the queue file and are retried. Either way the log says once that saving is
// failing and once that it works again. A file that cannot be written at all (a read-only folder,
// a full disk at start) is read as it stands, and new values stay in memory. A value of the wrong
// type or out of the int range reads as the default, logged once per key.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/storage/write_queue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";
  /// Another process writing the same file is waited for this long before a call gives up.
  static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

  /// Opens (creating it and its folders when needed) the store in `file`. A file that is not a
  /// healthy database is renamed to "<file>.corrupt-<time>" and a fresh store starts in its place.
  /// Never returns null: when the file cannot be used at all, the store lives in memory.
  static std::unique_ptr<PreferenceStore> Open(
      const std::filesystem::path& file,
      std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
  /// Opens kFileName inside `dataDir`.
  static std::unique_ptr<PreferenceStore> OpenInDataDir(
      const std::filesystem::path& dataDir = DefaultDataDir());
  /// A store that forgets everything when destroyed.
  static std::unique_ptr<PreferenceStore> OpenInMemory();

  /// $XDG_DATA_HOME/plankrun, else ~/.local/share/plankrun. Not created until a store opens in it.
  static std::filesystem::path DefaultDataDir();

  /// Makes `store` the one Prefs() returns; null uninstalls. References from Prefs() die with it.
  static void Install(std::unique_ptr<PreferenceStore> store);

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key) const { return GetInt(key, 0); }
  int GetInt(std::string_view key, int defaultValue) const;
  bool SetInt(std::string_view key, int value);

  std::string GetString(std::string_view key) const { return GetString(key, {}); }
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  bool SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;

  /// Runs `writes` (Set* calls on this store) as one transaction: either every write in it reaches
  /// the file or none does, even when the process dies half-way. When a write inside fails, the
  /// rest still run but nothing is kept. Returns whether it committed; transactions do not nest.
  bool Transaction(const std::function<void()>& writes);

  /// Waits for the queued writes to reach the database, then moves every committed write from the
  /// write-ahead log into the database file itself, so the file alone holds the data (a backup or
  /// a copy taken while the app sleeps). Returns false (and logs) when it cannot.
  bool Flush();

  /// The database file in use; empty when the store lives in memory.
  const std::filesystem::path& File() const { return file_; }

 private:
  PreferenceStore(sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert,
                  std::filesystem::path file);

  using Unsaved = StoredValue;
  using ValueMap = std::map<std::string, StoredValue, std::less<>>;
  bool Write(std::string_view key, const Unsaved& value);
  bool WriteDirect(std::string_view key, const Unsaved& value);
  bool Queue(std::string_view key, const Unsaved& value);
  const StoredValue* Written(std::string_view key) const;
  bool WriteOne(std::string_view key, const Unsaved& value, int& rc);
  void ReportOnce(std::string_view key, std::string_view what) const;

  // Values no durable place holds yet.
  ValueMap unsaved_;
  // Values queued by this process, kept so that reads see them before the writer commits them
  // (one folder, one game: nobody else changes them).
  ValueMap queued_;
  // Writes of the open transaction, queued together at its end.
  ValueMap staged_;
  std::unique_ptr<WriteQueue> queue_;
  bool savingFails_ = false;
  mutable std::set<std::string, std::less<>> reported_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::filesystem::path file_;
  bool inTransaction_ = false;
  bool transactionFailed_ = false;
};

/// The store installed for this process (main thread only). Without one, an in-memory store is
/// made on first use.
PreferenceStore& Prefs();

}  // namespace engine
