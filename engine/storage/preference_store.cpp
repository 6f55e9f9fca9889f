#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

enum class Kind { Missing, Int, Text, OtherType, Failed };

struct Row {
  Kind kind = Kind::Missing;
  std::int64_t number = 0;
  std::string text;
};

// Statements are reused, so each call leaves its statement reset and unbound.
struct StatementScope {
  sqlite3_stmt* stmt;
  ~StatementScope() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  // A null pointer would bind SQL NULL, and an empty string_view may carry one.
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

void LogFailure(sqlite3* db, std::string_view action, std::string_view key, int rc) {
  std::string line = "PreferenceStore: ";
  line.append(action).append(" \"").append(key).append("\" failed: ");
  line.append(rc == SQLITE_TOOBIG ? sqlite3_errstr(rc) : sqlite3_errmsg(db));
  Log::Error(line);
}

Row ReadRow(sqlite3* db, sqlite3_stmt* select, std::string_view key, bool wantText) {
  StatementScope scope{select};
  int rc = BindText(select, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(select);
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) {
    LogFailure(db, "reading", key, rc);
    return Row{.kind = Kind::Failed, .number = 0, .text = {}};
  }
  Row row;
  switch (sqlite3_column_type(select, 0)) {
    case SQLITE_INTEGER:
      row.kind = Kind::Int;
      row.number = sqlite3_column_int64(select, 0);
      break;
    case SQLITE_TEXT:
      row.kind = Kind::Text;
      if (wantText) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        row.text.assign(text ? text : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      }
      break;
    default:  // only a foreign writer leaves reals or blobs here
      row.kind = Kind::OtherType;
  }
  return row;
}

std::unique_ptr<PreferenceStore>& Installed() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

}  // namespace

PreferenceStore::PreferenceStore(sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert,
                                 std::filesystem::path file)
    : db_(db), select_(select), upsert_(upsert), file_(std::move(file)) {}

PreferenceStore::~PreferenceStore() {
  queue_.reset();  // commits what is queued
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

void PreferenceStore::ReportOnce(std::string_view key, std::string_view what) const {
  if (!reported_.emplace(key).second) return;
  Log::Error("PreferenceStore: " + Log::Quote(key) + " holds " + std::string(what) +
             "; it reads as the default");
}

const StoredValue* PreferenceStore::Written(std::string_view key) const {
  if (inTransaction_)
    if (auto it = staged_.find(key); it != staged_.end()) return &it->second;
  if (auto it = unsaved_.find(key); it != unsaved_.end()) return &it->second;
  if (auto it = queued_.find(key); it != queued_.end()) return &it->second;
  return nullptr;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  if (const StoredValue* written = Written(key))
    return written->isInt ? written->number : defaultValue;
  if (!select_) return defaultValue;
  Row row = ReadRow(db_, select_, key, false);
  if (row.kind == Kind::Text || row.kind == Kind::OtherType) {
    ReportOnce(key, row.kind == Kind::Text ? "text, not an int" : "a value that is not an int");
    return defaultValue;
  }
  if (row.kind != Kind::Int) return defaultValue;
  if (row.number < std::numeric_limits<int>::min() ||
      row.number > std::numeric_limits<int>::max()) {
    ReportOnce(key, "an out-of-range int");
    return defaultValue;
  }
  return static_cast<int>(row.number);
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  Trace::Event("pref_set", {{"key", key}, {"value", static_cast<std::int64_t>(value)}});
  return Write(key, Unsaved{.isInt = true, .number = value, .text = {}});
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (const StoredValue* written = Written(key))
    return written->isInt ? std::string(defaultValue) : written->text;
  if (!select_) return std::string(defaultValue);
  Row row = ReadRow(db_, select_, key, true);
  if (row.kind == Kind::OtherType) ReportOnce(key, "a value that is not text");
  if (row.kind != Kind::Text) return std::string(defaultValue);
  return std::move(row.text);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Trace::Event("pref_set", {{"key", key}, {"value", value}});
  return Write(key, Unsaved{.isInt = false, .number = 0, .text = std::string(value)});
}

bool PreferenceStore::WriteOne(std::string_view key, const Unsaved& value, int& rc) {
  StatementScope scope{upsert_};
  rc = BindText(upsert_, 1, key);
  if (rc == SQLITE_OK)
    rc = value.isInt ? sqlite3_bind_int64(upsert_, 2, value.number)
                     : BindText(upsert_, 2, value.text);
  // In autocommit mode the step returns only after the transaction has committed.
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  return rc == SQLITE_DONE;
}

namespace {

// Updates in place where the key is known, so a repeated save allocates nothing.
void Assign(std::map<std::string, StoredValue, std::less<>>& map, std::string_view key,
            const StoredValue& value) {
  if (auto it = map.find(key); it != map.end()) {
    it->second.isInt = value.isInt;
    it->second.number = value.number;
    it->second.text.assign(value.text);
  } else {
    map.emplace(std::string(key), value);
  }
}

}  // namespace

bool PreferenceStore::Write(std::string_view key, const Unsaved& value) {
  return queue_ ? Queue(key, value) : WriteDirect(key, value);
}

bool PreferenceStore::Queue(std::string_view key, const Unsaved& value) {
  if (inTransaction_) {
    Assign(staged_, key, value);
    return true;
  }
  queue_->Begin();
  for (const auto& [k, v] : unsaved_)
    if (k != key) queue_->Add(k, v);
  queue_->Add(key, value);
  if (!queue_->Append()) {  // the queue says so, once
    Assign(unsaved_, key, value);
    return false;
  }
  for (const auto& [k, v] : unsaved_) Assign(queued_, k, v);
  unsaved_.clear();
  Assign(queued_, key, value);
  return true;
}

bool PreferenceStore::WriteDirect(std::string_view key, const Unsaved& value) {
  if (!upsert_) return false;
  int rc = SQLITE_OK;
  if (!WriteOne(key, value, rc)) {
    // Inside a transaction the whole of it fails and rolls back: nothing is kept for later.
    if (inTransaction_) {
      LogFailure(db_, "writing", key, rc);
      transactionFailed_ = true;
      return false;
    }
    if (rc == SQLITE_TOOBIG) {  // this value can never be stored; the others still can
      LogFailure(db_, "writing", key, rc);
      return false;
    }
    if (!savingFails_)
      Log::Error("PreferenceStore: saving to " + file_.string() + " is failing (" +
                 sqlite3_errmsg(db_) + "); values are kept in memory and saved when it works");
    savingFails_ = true;
    unsaved_.insert_or_assign(std::string(key), value);
    return false;
  }
  // What was kept in memory stays until the file holds it for good: a transaction's writes are
  // not yet committed, and its rollback would take them with it.
  if (inTransaction_) return true;
  if (!unsaved_.empty())
    if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
  // The file takes writes again: store what it refused before.
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!WriteOne(it->first, it->second, rc)) return true;
    it = unsaved_.erase(it);
  }
  if (savingFails_) Log::Info("PreferenceStore: saving to " + file_.string() + " works again");
  savingFails_ = false;
  return true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  if (Written(key)) return true;
  if (!select_) return false;
  Kind kind = ReadRow(db_, select_, key, false).kind;
  return kind != Kind::Missing && kind != Kind::Failed;
}

void PreferenceStore::Install(std::unique_ptr<PreferenceStore> store) {
  Installed() = std::move(store);
}

PreferenceStore& Prefs() {
  std::unique_ptr<PreferenceStore>& store = Installed();
  if (!store) {
    Log::Info("PreferenceStore: none installed; keeping preferences in memory");
    store = PreferenceStore::OpenInMemory();
  }
  return *store;
}

}  // namespace engine
