// What the game does with numbers, scripts and output files it is handed on the command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/game_process.h"
#include "tests/app/scratch_dir.h"

namespace {

using app_test::RunGame;
using testing::HasSubstr;

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct RefusedCase {
  std::vector<std::string> args;
  const char* said;
};

class CommandLineTest : public testing::Test {
 protected:
  app_test::ScratchDir scratch;
  std::string DataDir() const { return (scratch.Path() / "data").string(); }
};

TEST_F(CommandLineTest, NonFiniteNumbersAreRefused) {
  const RefusedCase cases[] = {
      {{"--dt", "nan"}, "not a finite number"},    {{"--dt", "inf"}, "not a finite number"},
      {{"--skill", "nan"}, "not a finite number"}, {{"--skill", "-inf"}, "not a finite number"},
      {{"--skill", "NaN"}, "not a finite number"}, {{"--dt", "0.5x"}, "not a finite number"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args{"--headless", "--autoplay", "--data-dir", DataDir()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunGame(args, scratch.Path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr(c.said));
  }
}

TEST_F(CommandLineTest, HeadlessScreenshotIsRefusedAndWritesNothing) {
  const auto picture = scratch.Path() / "shot.png";
  const auto run = RunGame(
      {"--headless", "--frames", "3", "--screenshot", picture.string(), "--data-dir", DataDir()},
      scratch.Path());
  EXPECT_NE(run.exitCode, 0);
  EXPECT_THAT(run.output, HasSubstr("--screenshot needs a window"));
  EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST_F(CommandLineTest, AFailedTraceWriteFailsTheRun) {
  const auto run =
      RunGame({"--headless", "--frames", "5", "--trace", "/dev/full", "--data-dir", DataDir()},
              scratch.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("trace /dev/full is incomplete"));
}

TEST_F(CommandLineTest, BadScriptLinesAreSkippedAndTheRestRuns) {
  const auto script = scratch.Path() / "script.txt";
  const auto trace = scratch.Path() / "trace.jsonl";
  // An unknown action carrying bytes that are not UTF-8, then a hold that lands the first plank.
  std::ofstream(script, std::ios::binary) << "5 bo\xffgus\n10 touch-down 0 540 960\n"
                                             "11 not-an-action\n70 touch-up 0 540 960\n";
  const auto run =
      RunGame({"--headless", "--seed", "1", "--scene", "2", "--frames", "120", "--input",
               script.string(), "--trace", trace.string(), "--data-dir", DataDir()},
              scratch.Path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string lines = ReadFile(trace);
  EXPECT_THAT(lines, HasSubstr("line 1: unknown action 'bo"));
  EXPECT_THAT(lines, HasSubstr("line 3: unknown action 'not-an-action'; line skipped"));
  EXPECT_THAT(lines, HasSubstr("\"event\":\"plank_released\"")) << "the good lines still ran";
}

TEST_F(CommandLineTest, CountsOutOfRangeOrNotInDecimalAreRefusedByName) {
  const RefusedCase cases[] = {
      {{"--frames", "99999999999999999999"}, "--frames: too big"},
      {{"--frames", "0x10"}, "--frames: not a decimal whole number"},
      {{"--runs", "0x10"}, "--runs: not a decimal whole number"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args{"--headless", "--autoplay", "--data-dir", DataDir()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunGame(args, scratch.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output, HasSubstr(c.said));
  }
}

TEST_F(CommandLineTest, AnInputScriptThatCannotBeReadIsABadOption) {
  // The process's own memory reads fail with an I/O error at offset 0.
  const auto run =
      RunGame({"--headless", "--frames", "5", "--input", "/proc/self/mem", "--data-dir", DataDir()},
              scratch.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.output, HasSubstr("input script /proc/self/mem: cannot read"));
}

}  // namespace
