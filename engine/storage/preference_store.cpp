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

template <class BindValue>
bool WriteRow(sqlite3* db, sqlite3_stmt* upsert, std::string_view key, BindValue bindValue) {
  StatementScope scope{upsert};
  int rc = BindText(upsert, 1, key);
  if (rc == SQLITE_OK) rc = bindValue(upsert);
  // In autocommit mode the step returns only after the transaction has committed.
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
  if (rc == SQLITE_DONE) return true;
  LogFailure(db, "writing", key, rc);
  return false;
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
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  if (!select_) return defaultValue;
  Row row = ReadRow(db_, select_, key, false);
  if (row.kind != Kind::Int) return defaultValue;
  if (row.number < std::numeric_limits<int>::min() ||
      row.number > std::numeric_limits<int>::max()) {
    Log::Error("PreferenceStore: \"" + std::string(key) + "\" holds an out-of-range int");
    return defaultValue;
  }
  return static_cast<int>(row.number);
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  Trace::Event("pref_set", {{"key", key}, {"value", static_cast<std::int64_t>(value)}});
  if (!upsert_) return false;
  bool ok = WriteRow(db_, upsert_, key,
                     [value](sqlite3_stmt* stmt) { return sqlite3_bind_int64(stmt, 2, value); });
  if (!ok && inTransaction_) transactionFailed_ = true;
  return ok;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (!select_) return std::string(defaultValue);
  Row row = ReadRow(db_, select_, key, true);
  if (row.kind != Kind::Text) return std::string(defaultValue);
  return std::move(row.text);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Trace::Event("pref_set", {{"key", key}, {"value", value}});
  if (!upsert_) return false;
  bool ok =
      WriteRow(db_, upsert_, key, [value](sqlite3_stmt* stmt) { return BindText(stmt, 2, value); });
  if (!ok && inTransaction_) transactionFailed_ = true;
  return ok;
}

bool PreferenceStore::HasKey(std::string_view key) const {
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
