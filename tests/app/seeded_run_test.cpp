// A seeded run repeats as a whole game, with the sample promotion and the local ad network on:
// the same command twice plays the same game, frame for frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/game_process.h"
#include "tests/app/scratch_dir.h"

namespace {

// What the game did, and what the ad network did in game time.
const std::set<std::string> kCompared = {"score",   "plank_released", "arrived",
                                         "apples",  "game_over",      "pillar_built",
                                         "run_end", "ad_load",        "ad_event"};

struct Played {
  std::string summary;             // the bot's last line
  std::vector<std::string> lines;  // the compared trace lines, in order
};

Played Play(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const app_test::GameResult result = app_test::RunGame(
      {"--headless", "--autoplay", "--skill", "0.3", "--runs", "8", "--seed", "4", "--data-dir",
       (folder / "data").string(), "--trace", (folder / "trace.jsonl").string()},
      folder);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  Played played;
  std::istringstream output(result.output);
  for (std::string line; std::getline(output, line);)
    if (line.find(" runs: best score ") != std::string::npos) played.summary = line;
  std::ifstream trace(folder / "trace.jsonl");
  for (std::string line; std::getline(trace, line);)
    if (kCompared.count(nlohmann::json::parse(line).value("event", "")))
      played.lines.push_back(line);
  return played;
}

TEST(SeededRunTest, TheSameSeedPlaysTheSameGameFrameForFrame) {
  app_test::ScratchDir scratch;
  const Played first = Play(scratch.Path() / "first");
  const Played second = Play(scratch.Path() / "second");
  ASSERT_FALSE(first.summary.empty());
  EXPECT_EQ(first.summary, second.summary);
  ASSERT_GT(first.lines.size(), 50u);
  ASSERT_EQ(first.lines.size(), second.lines.size());
  for (std::size_t i = 0; i < first.lines.size(); ++i)
    ASSERT_EQ(first.lines[i], second.lines[i]) << "line " << i << " of the compared trace";
}

}  // namespace
