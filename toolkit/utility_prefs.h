#pragma once
// Utility: 64-bit values in the preference store, as two 32-bit halves under the keys
// prefStr + "long0" (low) and prefStr + "long1" (high), each the int with the same bits.
#include <array>
#include <cstdint>
#include <string_view>

namespace plankrun::Utility {

std::array<std::int32_t, 2> Long2DoubleInt(std::int64_t l);
std::int64_t DoubleInt2Long(std::int32_t i0, std::int32_t i1);

void SaveLongValueToPref(std::string_view prefStr, std::int64_t value);
// A missing key falls back to its half of defL alone.
std::int64_t LoadLongValueFromPref(std::string_view prefStr, std::int64_t defL);

}  // namespace plankrun::Utility
