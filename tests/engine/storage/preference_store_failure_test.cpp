// Crashes, damaged files and other processes holding the lock.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/storage/preference_store.h"
#include "engine/storage/write_queue.h"
#include "tests/engine/storage/store_test.h"

namespace {

using engine::PreferenceStore;
using storage_test::StoreTest;
using namespace std::chrono_literals;

using PreferenceStoreFailureTest = StoreTest;

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Files next to `file` named "<file>.corrupt-*" (its journals excluded).
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  const std::string prefix = file.filename().string() + ".corrupt-";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// A child process that takes a lock with raw SQL, reports it holds it, and commits when released
// or after `holdFor`. Fork before the parent opens the file: connections must not cross a fork.
class LockHolder {
 public:
  LockHolder(const std::filesystem::path& file, const std::string& lockSql,
             std::chrono::milliseconds holdFor) {
    signal(SIGPIPE, SIG_IGN);  // a child that failed early has closed its end
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, lockSql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        _exit(1);
      }
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      pollfd wait{release[0], POLLIN, 0};
      poll(&wait, 1, static_cast<int>(holdFor.count()));
      _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    close(ready[1]);
    close(release[0]);
    releaseFd_ = release[1];
    char byte = 0;
    locked_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      EXPECT_TRUE(Finish());
    }
  }

  bool Locked() const { return locked_; }
  // Releases the lock at once if still held; true when the child committed cleanly.
  bool Finish() {
    if (pid_ <= 0) return false;
    char byte = 1;
    // Fails harmlessly when the child has already committed and gone.
    [[maybe_unused]] ssize_t sent = write(releaseFd_, &byte, 1);
    close(releaseFd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  bool locked_ = false;
};

constexpr const char* kHoldWriteLock =
    "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('Holder', 1);";
// Keeps even readers out, which a WAL database otherwise lets in during a write.
constexpr const char* kHoldExclusiveLock =
    "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
    "INSERT OR REPLACE INTO prefs VALUES ('Holder', 1);";

TEST_F(PreferenceStoreFailureTest, AcknowledgedWritesSurviveSigkill) {
  constexpr int kAcknowledged = 20;
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  pid_t child = fork();
  if (child == 0) {
    close(acks[0]);
    auto store = PreferenceStore::Open(File());
    for (int i = 1;; ++i) {
      if (!store->SetInt("Counter", i) || !store->SetString("Trail", std::to_string(i))) _exit(1);
      if (write(acks[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(acks[1]);
  int last = 0;
  int received = 0;
  while (received < kAcknowledged && read(acks[0], &last, sizeof last) == sizeof last) ++received;
  // Killed in the middle of its stream of writes, with no chance to close anything.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(acks[0]);
  ASSERT_EQ(received, kAcknowledged) << "the writer stopped early";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto store = PreferenceStore::Open(File());
  const int counter = store->GetInt("Counter");
  EXPECT_GE(counter, last);
  // Each write commits alone and in order, so the string lags the int by at most one write.
  EXPECT_THAT(store->GetString("Trail"),
              testing::AnyOf(std::to_string(counter), std::to_string(counter - 1)));
  EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

std::string RealDatabaseBytes(const std::filesystem::path& scratch) {
  {
    auto store = PreferenceStore::Open(scratch);
    for (int i = 0; i < 200; ++i)
      store->SetString("Key" + std::to_string(i), std::string(100, 'v'));
  }
  return ReadFile(scratch);
}

TEST_F(PreferenceStoreFailureTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  constexpr std::size_t kPage = 4096;
  const std::string real = RealDatabaseBytes(Dir() / "scratch.sqlite");
  ASSERT_GT(real.size(), 4 * kPage);
  std::string scribbled = real;
  std::fill_n(scribbled.begin() + kPage, kPage, '\xff');  // the table's root page

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"text", "these are not the preferences you are looking for\n"},
      {"scribbled page", scribbled},
      {"truncated", real.substr(0, kPage + kPage / 2)},
      {"empty", ""},  // SQLite alone would take it for a new store
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Dir() / "case");
    const auto file = Dir() / "case" / "prefs.sqlite";
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, c.bytes);
    log.Clear();

    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->File(), file) << "must not fall back to memory";
    ASSERT_EQ(log.Errors().size(), 1u) << testing::PrintToString(log.Errors());
    EXPECT_THAT(log.Errors()[0], testing::HasSubstr(".corrupt-"));
    const auto aside = AsideFiles(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.bytes) << "the damaged file is kept as it was";

    EXPECT_EQ(store->GetInt("Key0", -1), -1);
    ASSERT_TRUE(store->SetInt("NumberOfApples", 3));
    store.reset();
    log.Clear();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("NumberOfApples"), 3);
    EXPECT_TRUE(log.Errors().empty()) << "the fresh file is healthy";
  }
}

TEST_F(PreferenceStoreFailureTest, QueuedWritesWaitForAHeldWriteLock) {
  PreferenceStore::Open(File())->SetInt("Before", 1);
  LockHolder holder(File(), kHoldWriteLock, 300ms);
  ASSERT_TRUE(holder.Locked());

  auto store = PreferenceStore::Open(File());
  EXPECT_TRUE(store->SetInt("Waiter", 2)) << "queued without waiting for the lock";
  EXPECT_EQ(store->GetInt("Waiter"), 2);
  // The holder commits on its own after a while; the writer waits for it instead of failing.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->GetInt("Holder"), 1) << "the holder's transaction committed first";
  EXPECT_TRUE(holder.Finish());
  EXPECT_EQ(storage_test::RawInt(File(), "Waiter"), 2);
  EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

using storage_test::CountContaining;

TEST_F(PreferenceStoreFailureTest, QueuedWritesOutlastALockHeldPastTheBusyTimeout) {
  PreferenceStore::Open(File())->SetInt("Score", 1);
  LockHolder holder(File(), kHoldWriteLock, 60s);
  ASSERT_TRUE(holder.Locked());

  auto store = PreferenceStore::Open(File(), 50ms);
  EXPECT_EQ(store->GetInt("Score"), 1) << "reads go on while another process writes";
  EXPECT_TRUE(store->SetInt("Score", 2));
  EXPECT_FALSE(store->Flush()) << "the writer gave up on the lock";
  EXPECT_TRUE(store->SetString("Name", "ann"));
  EXPECT_TRUE(store->SetInt("Score", 3));
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(CountContaining(log.Errors(), "is failing"), 1)
      << "said once: " << testing::PrintToString(log.Errors());
  EXPECT_EQ(store->GetInt("Score"), 3) << "the game plays on with the value it wrote";
  EXPECT_EQ(store->GetString("Name"), "ann");
  EXPECT_TRUE(store->HasKey("Name"));

  ASSERT_TRUE(holder.Finish());
  EXPECT_TRUE(store->SetInt("Other", 4));
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(log.Contains("works again"));
  const std::string queued = ReadFile(engine::WriteQueue::FileFor(File()));
  EXPECT_EQ(queued.find_first_not_of('\0'), std::string::npos)
      << "the queue empties once the database holds it all";
  EXPECT_EQ(storage_test::RawInt(File(), "Score"), 3);
  EXPECT_EQ(storage_test::RawInt(File(), "Other"), 4);
  store.reset();
  auto reopened = PreferenceStore::Open(File());
  EXPECT_EQ(reopened->GetString("Name"), "ann");
}

// Forks a child that opens the store, runs `writes`, reports back and waits to be killed.
void KillAfter(const std::filesystem::path& file,
               const std::function<void(PreferenceStore&)>& writes) {
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  pid_t child = fork();
  if (child == 0) {
    close(acks[0]);
    auto store = PreferenceStore::Open(file, 50ms);
    writes(*store);
    char byte = 1;
    if (write(acks[1], &byte, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(acks[1]);
  char byte = 0;
  ASSERT_EQ(read(acks[0], &byte, 1), 1);
  close(acks[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(PreferenceStoreFailureTest, WritesOnlyTheQueueHeldSurviveSigkill) {
  PreferenceStore::Open(File())->SetInt("NumberOfApples", 1);
  {
    // The database is locked, so the killed game's writes exist only in its queue file.
    LockHolder holder(File(), kHoldWriteLock, 60s);
    ASSERT_TRUE(holder.Locked());
    KillAfter(File(), [](PreferenceStore& store) {
      store.SetInt("NumberOfApples", 7);
      store.Transaction([&] {
        store.SetString("PlayerLevelData", "2");
        store.SetInt("NumberOfApples", 5);
      });
    });
    EXPECT_EQ(storage_test::RawInt(File(), "NumberOfApples"), 1);
  }
  auto store = PreferenceStore::Open(File());
  EXPECT_EQ(store->GetInt("NumberOfApples"), 5);
  EXPECT_EQ(store->GetString("PlayerLevelData"), "2");
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(storage_test::RawInt(File(), "NumberOfApples"), 5) << "the replay reached the file";
}

TEST_F(PreferenceStoreFailureTest, DamagedOrStaleQueueFilesNeverUndoNewerValues) {
  const auto queue = engine::WriteQueue::FileFor(File());
  std::string oldQueue;
  PreferenceStore::Open(File())->SetInt("PlayerHighscore", 0);
  {
    LockHolder holder(File(), kHoldWriteLock, 60s);
    ASSERT_TRUE(holder.Locked());
    KillAfter(File(), [](PreferenceStore& store) {
      store.SetInt("PlayerHighscore", 10);
      store.SetString("Trail", "a");
    });
    oldQueue = ReadFile(queue);
  }
  ASSERT_FALSE(oldQueue.empty());
  struct Case {
    const char* name;
    std::string tail;  // what a power cut may leave after the whole records
  };
  const Case cases[] = {{"clean", ""},
                        {"torn record", oldQueue.substr(0, oldQueue.size() / 2)},
                        {"zeros", std::string(300, '\0')},
                        {"garbage", "\x20\0\0\0\xde\xad\xbe\xef and more"}};
  int score = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto store = PreferenceStore::Open(File());
      EXPECT_EQ(store->GetInt("PlayerHighscore"), score);
      ASSERT_TRUE(store->SetInt("PlayerHighscore", ++score));
    }
    // A file system that brings back the emptied queue (and some damage after it) after a crash.
    WriteFile(queue, oldQueue + c.tail);
    auto store = PreferenceStore::Open(File());
    EXPECT_EQ(store->GetInt("PlayerHighscore"), score) << "the old record is not replayed";
    EXPECT_EQ(store->GetString("Trail"), "a");
    ASSERT_TRUE(store->SetInt("Later", score));
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(File())->GetInt("Later"), score)
        << "writes after a damaged tail are found";
  }
  EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

// One queue record as the store writes it: length, CRC-32 of the payload, then the payload.
std::string QueueRecord(std::uint64_t seq, const std::string& key, std::int32_t value) {
  std::string payload;
  const auto put = [&](const auto& field) {
    payload.append(reinterpret_cast<const char*>(&field), sizeof field);
  };
  put(seq);
  put(std::uint32_t{1});
  put(std::uint8_t{1});
  put(static_cast<std::uint32_t>(key.size()));
  payload += key;
  put(value);
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : payload) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xffffffffu;
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::string record(reinterpret_cast<const char*>(&length), 4);
  record.append(reinterpret_cast<const char*>(&crc), 4);
  return record + payload;
}

TEST_F(PreferenceStoreFailureTest, DamagedSequenceNumbersAreReportedAndSavingGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const Case cases[] = {
      {"stored count -1",
       [](const auto& file) { storage_test::RawExec(file, "UPDATE queue_state SET seq = -1"); }},
      {"stored count past any game's",
       [](const auto& file) {
         storage_test::RawExec(file, "UPDATE queue_state SET seq = 4611686018427387904");
       }},
      {"queued record at 2^64-1",
       [](const auto& file) {
         WriteFile(engine::WriteQueue::FileFor(file),
                   QueueRecord(~std::uint64_t{0}, "NumberOfApples", 9));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Dir() / "case");
    const auto file = Dir() / "case" / "prefs.sqlite";
    PreferenceStore::Open(file)->SetInt("NumberOfApples", 500);
    c.damage(file);
    log.Clear();
    {
      auto store = PreferenceStore::Open(file);
      EXPECT_THAT(testing::PrintToString(log.Errors()), testing::HasSubstr("sequence number"));
      EXPECT_EQ(store->GetInt("NumberOfApples"), 500);
      for (int apples = 501; apples <= 565; ++apples) store->SetInt("NumberOfApples", apples);
    }
    EXPECT_EQ(storage_test::RawInt(file, "NumberOfApples"), 565) << "every write was committed";
    log.Clear();
    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetInt("NumberOfApples"), 565);
    store->SetInt("NumberOfApples", 566);
    store.reset();
    EXPECT_EQ(storage_test::RawInt(file, "NumberOfApples"), 566);
    EXPECT_TRUE(log.Errors().empty()) << "the count is sound again";
  }
}

TEST_F(PreferenceStoreFailureTest, AnOversizedQueueFileIsReportedForWhatItIs) {
  PreferenceStore::Open(File())->SetInt("NumberOfApples", 3);
  std::filesystem::resize_file(engine::WriteQueue::FileFor(File()), (16 << 20) + 1);
  log.Clear();
  auto store = PreferenceStore::Open(File());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_THAT(log.Errors()[0], testing::HasSubstr("holds 16777217 bytes, more than"));
  EXPECT_TRUE(store->SetInt("NumberOfApples", 4)) << "written straight to the database";
  EXPECT_EQ(storage_test::RawInt(File(), "NumberOfApples"), 4);
}

TEST_F(PreferenceStoreFailureTest, ReadOnlyFileIsReadAndWritesWaitInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  PreferenceStore::Open(File())->SetInt("NumberOfApples", 41);
  std::filesystem::permissions(File(), std::filesystem::perms::owner_read);
  std::filesystem::permissions(
      Dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  auto store = PreferenceStore::Open(File());
  EXPECT_EQ(store->GetInt("NumberOfApples"), 41);
  EXPECT_FALSE(store->SetInt("NumberOfApples", 42));
  EXPECT_EQ(store->GetInt("NumberOfApples"), 42);
  std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all);
}

TEST_F(PreferenceStoreFailureTest, ForeignTablesAreMovedAsideLikeDamage) {
  const char* foreign[] = {
      "CREATE TABLE prefs (name TEXT, data BLOB)",
      "CREATE TABLE prefs (key TEXT, value)",  // no key constraint to update by
      "CREATE TABLE t (key TEXT PRIMARY KEY, value); CREATE VIEW prefs AS SELECT * FROM t",
  };
  for (const char* sql : foreign) {
    SCOPED_TRACE(sql);
    std::filesystem::remove_all(Dir() / "case");
    const auto file = Dir() / "case" / "prefs.sqlite";
    std::filesystem::create_directories(file.parent_path());
    storage_test::RawExec(file, sql);
    log.Clear();

    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->File(), file) << "must not fall back to memory";
    EXPECT_EQ(AsideFiles(file).size(), 1u);
    EXPECT_THAT(testing::PrintToString(log.Errors()), testing::HasSubstr("foreign schema"));
    ASSERT_TRUE(store->SetInt("NumberOfApples", 5));
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("NumberOfApples"), 5);
  }
}

TEST_F(PreferenceStoreFailureTest, LockedFileIsNotMistakenForADamagedOne) {
  PreferenceStore::Open(File())->SetInt("PlayerHighscore", 12);
  {
    LockHolder holder(File(), kHoldExclusiveLock, 60s);
    ASSERT_TRUE(holder.Locked());
    auto store = PreferenceStore::Open(File(), 50ms);
    EXPECT_EQ(store->GetInt("PlayerHighscore"), 12) << "locked out of writing, it reads the file";
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(store->SetInt("PlayerHighscore", 1));
    EXPECT_EQ(store->GetInt("PlayerHighscore"), 1) << "kept in memory";
  }
  EXPECT_TRUE(AsideFiles(File()).empty());
  EXPECT_EQ(PreferenceStore::Open(File())->GetInt("PlayerHighscore"), 12);
}

}  // namespace
