#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plankrun {
namespace {

// Range checks pass NaN (every comparison with it is false), so numbers are checked finite first.
const CLI::Validator kFinite(
    [](std::string& text) {
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      if (end == text.c_str() || *end != '\0' || !std::isfinite(value))
        return "not a finite number: " + text;
      return std::string();
    },
    "FINITE");

// Where PreferenceStore::DefaultDataDir() puts the saved data; both commands take --data-dir.
constexpr const char* kDataDirHelp = "Folder of the saved data (default: $XDG_DATA_HOME/plankrun)";

// Counts in decimal only: left to CLI11, "0x10" reads as 16 and a number too big is clamped.
const CLI::Validator kDecimal(
    [](std::string& text) {
      long value = 0;
      const char* end = text.data() + text.size();
      const auto [stop, ec] = std::from_chars(text.data(), end, value);
      if (ec == std::errc::result_out_of_range) return "too big: " + text;
      if (ec != std::errc() || stop != end) return "not a decimal whole number: " + text;
      return std::string();
    },
    "DECIMAL");

}  // namespace

namespace {

// "WIDTHxHEIGHT", both from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o,
                                const std::string& sceneList) {
  CLI::App app{"Plankrun: hold to grow the plank, let go to drop it across the gap."};
  app.add_flag("--headless", o.headless,
               "Run without a window, audio or GPU, at a fixed frame time");
  app.add_option(
         "--dt", o.dt,
         "Fixed frame time in seconds (headless default 1/60; in a window, real time unless given)")
      ->check(kFinite)
      ->check(CLI::Range(0.001f, 1.0f));
  app.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(kDecimal)
      ->check(CLI::PositiveNumber);
  app.add_option("--seed", o.seed, "Random seed, for a reproducible run (default: from the clock)");
  app.add_option("--data-dir", o.dataDir, kDataDirHelp);
  app.add_option("--scene", o.scene,
                 "Start scene, by build index or name (default: the boot scene; with --autoplay "
                 "the first level; listed below)");
  app.add_option("--input", o.inputScript, "Replay a script of timed input events (see README)")
      ->check(CLI::ExistingFile);
  app.add_option("--trace", o.tracePath, "Write one JSON line per engine and game event");
  app.add_option("--screenshot", o.screenshotPath,
                 "Write the frame given by --frames as a PNG and exit");
  app.add_flag("--autoplay", o.autoplay, "Let the bot play, through the same input as a player");
  app.add_option("--skill", o.skill, "Bot skill from 0 to 1 (1 aims exactly; default 1)")
      ->check(kFinite)
      ->check(CLI::Range(0.0f, 1.0f));
  app.add_option("--runs", o.runs, "Runs the bot plays, retrying after each game over (default 1)")
      ->check(kDecimal)
      ->check(CLI::PositiveNumber);
  app.add_flag("--report-first-frame", o.reportFirstFrame,
               "Print 'first_frame_ns N' (monotonic clock) once the first frame is drawn");
  app.add_option("--analytics-url", o.analyticsUrl,
                 "Post analytics events to this http(s) collector (default: none)")
      ->envname("PLANKRUN_ANALYTICS_URL");
  CLI::App* analytics =
      app.add_subcommand("analytics", "Print the queued analytics events as JSON lines and exit");
  analytics->add_option("--data-dir", o.dataDir, kDataDirHelp);
  app.add_option("--promo-url", o.promoUrl,
                 "Promotion catalogue address (http or https), or 'none' to turn promotion off "
                 "(default: the bundled sample, served on the loopback interface)")
      ->check([](const std::string& url) -> std::string {
        if (url == "none" || url.starts_with("http://") || url.starts_with("https://")) return "";
        return "expected an http or https address, or none";
      });
  std::string windowSize;
  app.add_option("--window", windowSize,
                 "Window size WIDTHxHEIGHT in screen coordinates (default 540x960)")
      ->check([](const std::string& text) {
        int w, h;
        return ParseSize(text, w, h) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1080x1920";
      });
  app.add_flag("--uncapped", o.uncapped,
               "In a window, draw frames as fast as they come instead of at the display's rate");
  if (!sceneList.empty()) app.footer("Scenes (--scene INDEX or NAME):\n" + sceneList);
  app.add_option("--ads", o.ads,
                 "The local ad network: fill (default), nofill (every load fails), slow (loads "
                 "take seconds), off (it never starts)")
      ->check(CLI::IsMember({"fill", "nofill", "slow", "off"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help ends well; every bad option ends with 2, as the checks below do.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  o.printAnalytics = analytics->parsed();
  for (const char* botOnly : {"--skill", "--runs"}) {
    if (!o.autoplay && app.get_option(botOnly)->count() > 0) {
      std::fprintf(stderr, "%s needs --autoplay: it sets how the bot plays\n", botOnly);
      return 2;
    }
  }
  if (!windowSize.empty()) ParseSize(windowSize, o.windowWidth, o.windowHeight);
  if (!o.screenshotPath.empty() && !o.frames) {
    std::fprintf(stderr, "--screenshot needs --frames N\n");
    return 2;
  }
  if (!o.screenshotPath.empty() && o.headless) {
    std::fprintf(stderr,
                 "--screenshot needs a window, and --headless draws nothing "
                 "(SDL_VIDEODRIVER=offscreen runs a window off screen)\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace plankrun
