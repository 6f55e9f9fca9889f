#include <sqlite3.h>

#include <string>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

namespace engine {

bool PreferenceStore::Flush() {
  if (file_.empty()) return true;  // in memory: nothing to move
  if (queue_ && !queue_->WaitIdle()) {
    Log::Error("PreferenceStore: flush of " + file_.string() + " failed: queued writes wait");
    return false;
  }
  // TRUNCATE waits for readers (up to the busy timeout) and leaves an empty log behind.
  int logFrames = 0, moved = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
  if (rc == SQLITE_OK) return true;
  Log::Error("PreferenceStore: flush of " + file_.string() + " failed: " + sqlite3_errmsg(db_));
  return false;
}

}  // namespace engine
