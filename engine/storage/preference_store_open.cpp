// Opening a store: folders, pragmas, schema, and moving a damaged file out of the way.
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs_table.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAppFolder = "plankrun";
constexpr const char* kInMemory = ":memory:";
constexpr std::string_view kAsideSuffix = ".corrupt-";
constexpr std::size_t kPasswdBufferSize = 16384;

using prefs_table::kSchema;
using prefs_table::kSelect;
using prefs_table::kUpsert;

enum class Outcome { Ok, Corrupt, Failed };

struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }
  void Close() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    Release();
  }
  // Hands the handles over to a store.
  void Release() { db = nullptr, select = nullptr, upsert = nullptr; }
};

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Outcome Fail(sqlite3* db, int rc, std::string_view step, std::string& why) {
  why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return IsCorruption(rc) ? Outcome::Corrupt : Outcome::Failed;
}

int CollectRows(void* out, int columns, char** values, char** /*names*/) {
  auto& text = *static_cast<std::string*>(out);
  for (int i = 0; i < columns; ++i) {
    if (!text.empty()) text += "; ";
    text += values[i] ? values[i] : "NULL";
  }
  return SQLITE_OK;
}

// SQLite takes an empty file for a new database; here it can only be a store that lost its
// contents (a crash on a file system that does not order its writes), so it counts as damage.
bool EmptyFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

// "file:PATH?immutable=1", with the characters a URI gives a meaning escaped.
std::string ImmutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (char ch : path.string()) {
    if (ch == '%' || ch == '?' || ch == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(ch) >> 4];
      uri += kHex[static_cast<unsigned char>(ch) & 15];
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

Outcome Connect(const std::string& name, std::chrono::milliseconds busyTimeout, Connection& c,
                std::string& why, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
  int rc = sqlite3_open_v2(name.c_str(), &c.db, flags, nullptr);
  if (rc != SQLITE_OK) return Fail(c.db, rc, "open", why);
  sqlite3_busy_timeout(c.db, static_cast<int>(busyTimeout.count()));

  // First touch of the file: a damaged or foreign file shows up here, before we write to it.
  std::string check;
  rc = sqlite3_exec(c.db, "PRAGMA quick_check", CollectRows, &check, nullptr);
  if (rc != SQLITE_OK) return Fail(c.db, rc, "integrity check", why);
  if (check != "ok") {
    why = "integrity check: " + check;
    return Outcome::Corrupt;
  }

  // WAL with synchronous=FULL: a commit is on disk when the write returns. Where WAL cannot be
  // used (some file systems) the rollback journal with FULL is just as durable, so go on.
  rc = sqlite3_exec(c.db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  if (IsCorruption(rc)) return Fail(c.db, rc, "journal mode", why);
  rc = sqlite3_exec(c.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(c.db, rc, "synchronous", why);

  rc = sqlite3_exec(c.db, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(c.db, rc, "schema", why);
  rc = sqlite3_prepare_v3(c.db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &c.select, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(c.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr);
  // A plain error here is a "prefs" made by someone else (other columns, no key constraint, a
  // view): the file is not our store, and keeping it would mean never saving again.
  if (rc == SQLITE_ERROR) {
    Fail(c.db, rc, "foreign schema", why);
    return Outcome::Corrupt;
  }
  if (rc != SQLITE_OK) return Fail(c.db, rc, "prepare", why);
  return Outcome::Ok;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[sizeof "20000101-000000"];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Renames the damaged file (and its journals, which belong to it) to a free "<file>.corrupt-<time>"
// name, so a player's data is kept for inspection rather than deleted.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& why) {
  const std::string base = file.string() + std::string(kAsideSuffix) + TimeStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) {
    why = ec.message();
    return std::nullopt;
  }
  // Journals belong to the damaged file; keep them with it rather than next to the fresh one.
  for (const char* journal : {"-wal", "-journal"}) {
    fs::path from = file.string() + journal;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + journal, ec);
    if (ec) fs::remove(from, ec);
  }
  fs::remove(file.string() + "-shm", ec);
  return fs::path(aside);
}

fs::path HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(kPasswdBufferSize);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file,
                                                       std::chrono::milliseconds busyTimeout) {
  std::error_code ec;
  // Absolute, so a name like ":memory:" is always a file.
  fs::path path = fs::absolute(file, ec);
  if (ec) path = file;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  Connection c;
  std::string why;
  Outcome outcome = Outcome::Corrupt;
  if (EmptyFile(path))
    why = "an empty file";
  else
    outcome = Connect(path.string(), busyTimeout, c, why);
  if (outcome == Outcome::Corrupt) {
    c.Close();
    std::string moveError;
    std::optional<fs::path> aside = MoveAside(path, moveError);
    if (!aside) {
      why += "; could not move it aside: " + moveError;
    } else {
      std::string damage = why;
      outcome = Connect(path.string(), busyTimeout, c, why);
      if (outcome == Outcome::Ok) {
        Log::Error("PreferenceStore: " + path.string() + " was damaged (" + damage +
                   "); moved it to " + aside->string() + " and started a fresh store");
      } else {
        why = damage + "; moved it to " + aside->string() + ", then a fresh store failed: " + why;
      }
    }
  }
  bool readOnly = false;
  if (outcome == Outcome::Failed) {
    // A file we may not write (read-only, a full disk refusing the journal) still holds the
    // player's values: read them, and let the writes fail into memory.
    c.Close();
    std::string readOnlyWhy;
    bool opened =
        Connect(path.string(), busyTimeout, c, readOnlyWhy, SQLITE_OPEN_READONLY) == Outcome::Ok;
    if (!opened) {
      // Where SQLite cannot make the WAL's index beside the file (a read-only folder, a full
      // disk), read the file as it stands (a cleanly closed store holds everything there).
      c.Close();
      opened = Connect(ImmutableUri(path), busyTimeout, c, readOnlyWhy,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) == Outcome::Ok;
    }
    if (opened) {
      Log::Error("PreferenceStore: cannot write " + path.string() + " (" + why +
                 "); reading it, and keeping new values in memory: nothing will be saved");
      outcome = Outcome::Ok;
      readOnly = true;
    } else {
      c.Close();
    }
  }
  if (outcome != Outcome::Ok) {
    Log::Error("PreferenceStore: cannot use " + path.string() + " (" + why +
               "); keeping preferences in memory");
    return OpenInMemory();
  }
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(c.db, c.select, c.upsert, path));
  c.Release();
  if (!readOnly) {
    std::vector<WriteQueue::Write> recovered;
    store->queue_ = WriteQueue::Open(path, busyTimeout, recovered);
    for (auto& write : recovered)
      store->queued_.insert_or_assign(std::move(write.key), std::move(write.value));
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInDataDir(const fs::path& dataDir) {
  return Open(dataDir / kFileName);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  Connection c;
  std::string why;
  // Only fails when memory is short; the store then reads defaults and refuses writes.
  if (Connect(kInMemory, kDefaultBusyTimeout, c, why) != Outcome::Ok) {
    Log::Error("PreferenceStore: in-memory store failed (" + why + ")");
    c.Close();
  }
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(c.db, c.select, c.upsert, {}));
  c.Release();
  return store;
}

fs::path PreferenceStore::DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / kAppFolder;
  }
  return HomeDir() / ".local" / "share" / kAppFolder;
}

}  // namespace engine
