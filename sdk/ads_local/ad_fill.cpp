#include "sdk/ads_local/ad_fill.h"

namespace sdk::ads {

std::optional<AdFill> AdFillFromName(std::string_view name) {
  if (name == "fill") return AdFill::Fill;
  if (name == "nofill") return AdFill::NoFill;
  if (name == "slow") return AdFill::Slow;
  if (name == "off") return AdFill::Off;
  return std::nullopt;
}

}  // namespace sdk::ads
