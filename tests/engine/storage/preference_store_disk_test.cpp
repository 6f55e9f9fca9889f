// The store on disks that fill up, and on a disk whose power is cut while the database is locked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "engine/storage/preference_store.h"
#include "engine/storage/write_queue.h"
#include "tests/engine/storage/small_disk.h"
#include "tests/engine/storage/store_test.h"

namespace {

using engine::PreferenceStore;
using storage_test::SmallDisk;
using storage_test::StoreTest;
using namespace std::chrono_literals;

using PreferenceStoreDiskTest = StoreTest;

using storage_test::CountContaining;

TEST_F(PreferenceStoreDiskTest, AFullDiskMidRunKeepsValuesInMemoryAndLosesNothingSaved) {
  SmallDisk disk = SmallDisk::Tmpfs(Dir() / "disk", 8 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const auto file = disk.Dir() / "prefs.sqlite";
  auto store = PreferenceStore::Open(file, 50ms);
  ASSERT_TRUE(store->SetInt("NumberOfApples", 500));
  ASSERT_TRUE(store->Flush());

  disk.Fill();
  // The database cannot take them, so they pile up in the queue until it cannot grow either.
  const std::string big(2000, 'x');
  bool refused = false;
  for (int i = 0; i < 100; ++i) {
    refused |= !store->SetString("Big" + std::to_string(i), big + std::to_string(i));
    ASSERT_TRUE(store->SetInt("NumberOfApples", 501 + i) || refused);
  }
  EXPECT_TRUE(refused) << "the queue never had to grow: the test does not reach the full disk";
  EXPECT_EQ(store->GetInt("NumberOfApples"), 600);
  EXPECT_EQ(store->GetString("Big99"), big + "99");
  EXPECT_EQ(CountContaining(log.Errors(), "is failing"), 1)
      << "said once: " << testing::PrintToString(log.Errors());
  EXPECT_EQ(storage_test::RawInt(file, "NumberOfApples"), 500) << "what was saved stays";

  disk.Unfill();
  EXPECT_TRUE(store->SetInt("PlayerHighscore", 7));
  EXPECT_TRUE(store->Flush()) << testing::PrintToString(log.Lines());
  store.reset();
  auto reopened = PreferenceStore::Open(file);
  EXPECT_EQ(reopened->GetInt("NumberOfApples"), 600);
  EXPECT_EQ(reopened->GetString("Big0"), big + "0");
  EXPECT_EQ(reopened->GetString("Big99"), big + "99");
  EXPECT_EQ(reopened->GetInt("PlayerHighscore"), 7);
}

TEST_F(PreferenceStoreDiskTest, AFullDiskAtStartReadsWhatIsStored) {
  SmallDisk disk = SmallDisk::Tmpfs(Dir() / "disk", 8 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const auto file = disk.Dir() / "prefs.sqlite";
  PreferenceStore::Open(file)->SetInt("NumberOfApples", 500);
  struct Case {
    const char* name;
    bool withQueueFile;  // without it, the queue needs new space at once
  };
  for (const Case c : {Case{"queue file kept", true}, Case{"queue file gone", false}}) {
    SCOPED_TRACE(c.name);
    if (!c.withQueueFile) std::filesystem::remove(engine::WriteQueue::FileFor(file));
    disk.Fill();
    log.Clear();
    {
      auto store = PreferenceStore::Open(file);
      EXPECT_EQ(store->GetInt("NumberOfApples"), 500);
      EXPECT_FALSE(store->SetInt("NumberOfApples", 501));
      EXPECT_EQ(store->GetInt("NumberOfApples"), 501) << "kept in memory";
      EXPECT_EQ(CountContaining(log.Errors(), "nothing will be saved"), 1)
          << testing::PrintToString(log.Errors());
    }
    disk.Unfill();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("NumberOfApples"), 500);
  }
}

TEST_F(PreferenceStoreDiskTest, WritesQueuedBehindAFullDiskAreKeptForTheNextStart) {
  SmallDisk disk = SmallDisk::Tmpfs(Dir() / "disk", 8 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const auto file = disk.Dir() / "prefs.sqlite";
  {
    auto store = PreferenceStore::Open(file, 50ms);
    store->SetInt("NumberOfApples", 1);
    ASSERT_TRUE(store->Flush());
    disk.Fill();
    EXPECT_TRUE(store->SetInt("NumberOfApples", 2)) << "queued in space reserved before";
  }
  disk.Unfill();
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("NumberOfApples"), 2);
}

// A child that opens the store on `file`, writes `value` while another process holds the write
// lock, reports it, and is then killed; the image copy stands for the disk after a power cut.
TEST_F(PreferenceStoreDiskTest, APowerCutWhileTheDatabaseIsLockedKeepsTheQueuedWrites) {
  SmallDisk disk = SmallDisk::Ext4(Dir() / "disk.img", Dir() / "disk", 16 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const auto file = disk.Dir() / "prefs.sqlite";
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("NumberOfApples", 1);
    ASSERT_TRUE(store->Flush());
  }
  ::sync();  // the image starts with the store on it
  int holding[2];
  ASSERT_EQ(pipe(holding), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(1);
    char byte = 1;
    if (write(holding[1], &byte, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char byte = 0;
  ASSERT_EQ(read(holding[0], &byte, 1), 1);

  {
    auto store = PreferenceStore::Open(file);  // the default 5 s wait for the lock
    ASSERT_TRUE(store->SetInt("NumberOfApples", 2));
    // Well inside the wait for the lock, and many disk syncs after the write.
    std::this_thread::sleep_for(500ms);
    std::filesystem::copy_file(Dir() / "disk.img", Dir() / "cut.img");
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  const SmallDisk after = SmallDisk::Ext4Copy(Dir() / "cut.img", Dir() / "after");
  ASSERT_TRUE(after.Mounted()) << after.Why();
  EXPECT_EQ(PreferenceStore::Open(after.Dir() / "prefs.sqlite")->GetInt("NumberOfApples"), 2);
}

}  // namespace
