#pragma once
// Utility: the internet check and the image download, as frame-stepped routines over the
// engine's HTTP client. Each owns its request: abandoning the routine (stopping it, or
// destroying its host) while it waits cancels the request.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/core/texture.h"

namespace plankrun::Utility {

inline constexpr std::string_view kDefaultInternetCheckUrl = "https://example.com/";

// The address the internet check asks; main thread. Applies to checks started from now on.
const std::string& InternetCheckUrl();
void SetInternetCheckUrl(std::string url);

// Calls action(false) when the request fails at the network level, action(true) when any answer
// arrives (an HTTP error status included). A missing action is skipped.
engine::Routine CheckInternetAvailability(std::function<void(bool)> action);

// Calls onCompleteAction with the decoded texture; on a network failure or an HTTP error status
// logs the request's error text at information level instead. Throws std::invalid_argument at
// once when the callback is missing.
engine::Routine DownloadImageFromURL(std::string url,
                                     std::function<void(engine::TexturePtr)> onCompleteAction);

}  // namespace plankrun::Utility
