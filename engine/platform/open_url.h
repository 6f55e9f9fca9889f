#pragma once
// Hands a web link to the system's browser. Only http and https links leave the game; the link
// goes to the launcher as one argument, with no shell in between.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Longer links are refused: browsers and launchers do not take them whole (a launcher's
/// argument list has its own ceiling), and no store or game page needs one.
inline constexpr std::size_t kMaxUrlLength = 2048;

/// Checks a link without opening it; `why` says what is wrong.
bool IsOpenableUrl(std::string_view url, std::string& why);

/// Returns whether the link was handed over (or, headless, logged). A refused link, or a launcher
/// that could not be started, logs an error. The `open_url` trace line says which.
bool OpenUrl(std::string_view url);

/// Headless runs (tests, the bot) only log the link. Off by default; the app sets it.
void SetOpenUrlHeadless(bool headless);
/// The program started with the link as its only argument; "xdg-open" by default, found on PATH.
void SetUrlLauncher(std::string program);

}  // namespace engine
