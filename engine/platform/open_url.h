#pragma once
// Hands a web link to the system's browser. Only http and https links leave the game; the link
// goes to the launcher as one argument, with no shell in between.
#include <string>
#include <string_view>

namespace engine {

/// Checks a link without opening it; `why` says what is wrong.
bool IsOpenableUrl(std::string_view url, std::string& why);

/// Returns whether the link was handed over (or, headless, logged). A refused link logs an error.
bool OpenUrl(std::string_view url);

/// Headless runs (tests, the bot) only log the link. Off by default; the app sets it.
void SetOpenUrlHeadless(bool headless);
/// The program started with the link as its only argument; "xdg-open" by default, found on PATH.
void SetUrlLauncher(std::string program);

}  // namespace engine
