#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plankrun {

struct AppOptions {
  bool headless = false;
  std::optional<float> dt;     // fixed frame time; headless default 1/60, windowed: real time
  std::optional<long> frames;  // stop after this many frames
  std::uint64_t seed = 0;      // 0: from the clock
  std::string dataDir;         // preference store folder; empty: the per-user data folder
  std::string scene;           // build index or name; empty: the boot (the bot: the first level)
  std::string inputScript;     // scripted input
  std::string tracePath;
  std::string screenshotPath;     // write the last frame (--frames) as PNG
  bool autoplay = false;          // the bot plays
  float skill = 1.0f;             // the bot's aim: 1 exact, lower adds error
  int runs = 1;                   // runs the bot plays before the game stops
  bool reportFirstFrame = false;  // print the monotonic clock once the first frame is drawn
  int windowWidth = 540;          // the window's size in screen coordinates
  int windowHeight = 960;
  bool uncapped = false;        // draw as fast as the machine can instead of at the refresh rate
  std::string analyticsUrl;     // analytics collector; empty: events stay on the machine
  bool printAnalytics = false;  // `plankrun analytics`: print the queued events and exit
  std::string promoUrl;         // promotion catalogue; empty: the bundled sample, "none": off
  std::string ads = "fill";     // the local ad network's fill: fill, nofill, slow, off
};

// Parses the command line; returns the exit code to stop with when it should not run.
// `sceneList` (one "INDEX  NAME" per line) is shown in --help.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out,
                                const std::string& sceneList = "");

}  // namespace plankrun
