#pragma once
// How the local ad network answers: `--ads fill|nofill|slow|off`.
#include <optional>
#include <string_view>

namespace sdk::ads {

enum class AdFill {
  Fill,    // every load succeeds after a short latency
  NoFill,  // every load fails
  Slow,    // loads succeed, but take seconds
  Off,     // initialisation never completes
};

std::optional<AdFill> AdFillFromName(std::string_view name);

}  // namespace sdk::ads
