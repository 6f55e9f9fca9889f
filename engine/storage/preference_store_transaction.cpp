// Several writes that must land together (a purchase: the level and the apples it cost).
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

namespace engine {
namespace {

bool Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  Log::Error(std::string("PreferenceStore: ") + sql + " failed: " + sqlite3_errmsg(db));
  return false;
}

}  // namespace

bool PreferenceStore::Transaction(const std::function<void()>& writes) {
  if (!upsert_) return false;
  if (inTransaction_) {
    Log::Error("PreferenceStore: a transaction was started inside another");
    return false;
  }
  // IMMEDIATE takes the write lock up front, so another writer cannot slip in between our reads
  // and writes.
  if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
  inTransaction_ = true;
  transactionFailed_ = false;
  try {
    writes();
  } catch (...) {
    inTransaction_ = false;
    Exec(db_, "ROLLBACK");
    throw;
  }
  inTransaction_ = false;
  if (!transactionFailed_ && Exec(db_, "COMMIT")) return true;
  // A failed COMMIT may already have rolled back on its own; then this is a harmless no-op.
  if (sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
  return false;
}

}  // namespace engine
