#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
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

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
  CLI::App app{"Plankrun: hold to grow the plank, let go to drop it across the gap."};
  app.add_flag("--headless", o.headless, "Run without a window, audio or GPU, at a fixed frame time");
  app.add_option(
         "--dt", o.dt,
         "Fixed frame time in seconds (headless default 1/60; in a window, real time unless given)")
      ->check(kFinite)
      ->check(CLI::Range(0.001f, 1.0f));
  app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--seed", o.seed, "Random seed, for a reproducible run (default: from the clock)");
  app.add_option("--data-dir", o.dataDir,
                 "Folder of the saved data (default: $XDG_DATA_HOME/plankrun)");
  app.add_option("--scene", o.scene, "Start scene, by build index or name (default 0)");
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
      ->check(CLI::PositiveNumber);
  app.add_flag("--report-first-frame", o.reportFirstFrame,
               "Print 'first_frame_ns N' (monotonic clock) once the first frame is drawn");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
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
