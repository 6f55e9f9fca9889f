// One running game per data folder, and a killed game leaves nothing that blocks the next.
#include "engine/storage/data_dir_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/storage/preference_store.h"
#include "tests/app/game_process.h"
#include "tests/app/scratch_dir.h"
#include "tests/engine/storage/small_disk.h"

namespace {

using testing::HasSubstr;

bool FileContains(const std::filesystem::path& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), {}};
  return all.find(text) != std::string::npos;
}

TEST(DataDirLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  app_test::ScratchDir scratch;
  const auto dir = scratch.Path() / "new" / "folder";
  std::string why;
  auto first = engine::DataDirLock::Acquire(dir, why);
  ASSERT_TRUE(first) << why;
  EXPECT_FALSE(engine::DataDirLock::Acquire(dir, why));
  EXPECT_THAT(why, HasSubstr("in use by another game"));
  first.reset();
  EXPECT_TRUE(engine::DataDirLock::Acquire(dir, why)) << why;
}

TEST(DataDirLock, ASecondGameOnTheFolderRefusesAndAKilledGameFreesIt) {
  app_test::ScratchDir scratch;
  const std::string data = (scratch.Path() / "data").string();
  const auto trace = scratch.Path() / "first.jsonl";
  // No --frames: it plays until killed.
  app_test::GameProcess first({"--headless", "--data-dir", data, "--trace", trace.string()},
                              scratch.Path() / "first.txt");
  ASSERT_TRUE(first.Started());
  // Waits for the level (the lock is taken before it loads); bounded so a broken game fails.
  for (int i = 0; i < 3000 && !FileContains(trace, "scene_loaded"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(FileContains(trace, "scene_loaded")) << first.Output();

  const auto second =
      app_test::RunGame({"--headless", "--frames", "2", "--data-dir", data}, scratch.Path());
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_THAT(second.output, HasSubstr("is in use by another game"));

  first.Kill();
  const auto third =
      app_test::RunGame({"--headless", "--frames", "2", "--data-dir", data}, scratch.Path());
  EXPECT_EQ(third.exitCode, 0) << third.output;
}

TEST(DataDirLock, AReadOnlyDataFolderStillStartsTheGame) {
  app_test::ScratchDir scratch;
  for (const bool lockFileThere : {true, false}) {
    SCOPED_TRACE(lockFileThere ? "lock file there" : "no lock file");
    auto disk = storage_test::SmallDisk::Tmpfs(scratch.Path() / "disk", 8 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    engine::PreferenceStore::OpenInDataDir(disk.Dir())->SetInt("NumberOfApples", 58);
    if (lockFileThere) std::ofstream(disk.Dir() / engine::DataDirLock::kFileName);
    ASSERT_TRUE(disk.MakeReadOnly());
    const auto trace = scratch.Path() / "trace.jsonl";
    // No promotion: its sample server is beside the point here.
    const auto run =
        app_test::RunGame({"--headless", "--frames", "30", "--promo-url", "none", "--data-dir",
                           disk.Dir().string(), "--trace", trace.string()},
                          scratch.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("nothing will be saved"));
  }
}

}  // namespace
