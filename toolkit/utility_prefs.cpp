#include "toolkit/utility_prefs.h"

#include <string>

#include "engine/storage/preference_store.h"

namespace plankrun::Utility {
namespace {

constexpr std::string_view kLowSuffix = "long0";
constexpr std::string_view kHighSuffix = "long1";

std::string KeyOf(std::string_view prefStr, std::string_view suffix) {
  std::string key(prefStr);
  key += suffix;
  return key;
}

}  // namespace

std::array<std::int32_t, 2> Long2DoubleInt(std::int64_t l) {
  const auto bits = static_cast<std::uint64_t>(l);
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
}

std::int64_t DoubleInt2Long(std::int32_t i0, std::int32_t i1) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i1)) << 32) |
                             static_cast<std::uint32_t>(i0);
  return static_cast<std::int64_t>(bits);
}

void SaveLongValueToPref(std::string_view prefStr, std::int64_t value) {
  const auto halves = Long2DoubleInt(value);
  engine::PreferenceStore& prefs = engine::Prefs();
  prefs.SetInt(KeyOf(prefStr, kLowSuffix), halves[0]);
  prefs.SetInt(KeyOf(prefStr, kHighSuffix), halves[1]);
}

std::int64_t LoadLongValueFromPref(std::string_view prefStr, std::int64_t defL) {
  const auto defaults = Long2DoubleInt(defL);
  const engine::PreferenceStore& prefs = engine::Prefs();
  return DoubleInt2Long(prefs.GetInt(KeyOf(prefStr, kLowSuffix), defaults[0]),
                        prefs.GetInt(KeyOf(prefStr, kHighSuffix), defaults[1]));
}

}  // namespace plankrun::Utility
