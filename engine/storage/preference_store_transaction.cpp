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
  if (queue_) {
    // The writes are gathered and queued as one record: the queue keeps or loses it whole.
    staged_.clear();
    inTransaction_ = true;
    try {
      writes();
    } catch (...) {
      inTransaction_ = false;
      staged_.clear();
      throw;
    }
    inTransaction_ = false;
    queue_->Begin();
    for (const auto& [key, value] : unsaved_)
      if (!staged_.contains(key)) queue_->Add(key, value);
    for (const auto& [key, value] : staged_) queue_->Add(key, value);
    const bool queued = queue_->Append();
    if (queued) {
      staged_.merge(unsaved_);  // staged values win over older unsaved ones
      unsaved_.clear();
      for (auto& [key, value] : staged_) queued_.insert_or_assign(key, std::move(value));
    } else {
      Log::Error("PreferenceStore: a transaction on " + file_.string() + " could not be queued (" +
                 queue_->Refusal() + "); none of its writes is kept");
    }
    staged_.clear();
    return queued;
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
