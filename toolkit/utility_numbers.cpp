#include "toolkit/utility_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

#include "toolkit/utility_text.h"

namespace plankrun::Utility {
namespace {

constexpr float kZeroBound = 1e-5f;

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars reports a number too small for a float as it reports one too large. `number` is what
// it read: digits with an optional point, then an optional exponent. The power of ten of the
// first significant digit tells the two apart: below zero, the number is a tiny fraction.
bool IsUnderflow(std::string_view number) {
  std::size_t i = number.starts_with('-') ? 1 : 0;
  long long power = -1;  // of the first significant digit, before the exponent
  bool found = false, afterPoint = false;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (!found && number[i] != '0') found = true;
    if (!afterPoint && found) ++power;
    if (afterPoint && !found) --power;
  }
  long long exponent = 0;
  if (i < number.size()) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    // Far past any float's range either way; saturating keeps the sum from overflowing.
    constexpr long long kFar = 1'000'000;
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kFar);
    if (negative) exponent = -exponent;
  }
  return power + exponent < 0;
}

template <class N>
N Parse(std::string_view original, const char* what) {
  std::string_view text = Trim(original);
  // from_chars takes a minus sign but not a plus sign.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  N value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const std::string_view read(text.data(), static_cast<std::size_t>(end - text.data()));
  // A valid number that rounds to zero reads as zero (of its sign); only one too large is out of
  // range.
  if constexpr (std::is_floating_point_v<N>)
    if (error == std::errc::result_out_of_range && end == text.data() + text.size() &&
        IsUnderflow(read))
      return read.starts_with('-') ? -N(0) : N(0);
  if (error == std::errc::result_out_of_range)
    throw std::out_of_range("not a " + std::string(what) + " in range: \"" + std::string(original) +
                            "\"");
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("not a valid " + std::string(what) + ": \"" +
                                std::string(original) + "\"");
  return value;
}

}  // namespace

bool IsZero(float value) {
  return std::fabs(value) < kZeroBound;
}

engine::Vec3 Vec2To3(engine::Vec2 v) {
  return {v.x, v.y, 0.0f};
}

engine::Vec2 Vec3To2(engine::Vec2 v) {
  return v;
}

engine::Vec3 Vector3FromString(std::string_view s) {
  const std::vector<std::string> parts = StringToStringList(s);
  if (parts.size() < 2)
    throw std::invalid_argument("a vector needs at least two parts separated by ',': \"" +
                                std::string(s) + "\"");
  const float z = parts.size() > 2 ? ParseFloat(parts[2]) : 0.0f;
  return {ParseFloat(parts[0]), ParseFloat(parts[1]), z};
}

int ParseInt(std::string_view text) {
  return Parse<int>(text, "decimal int");
}

float ParseFloat(std::string_view text) {
  return Parse<float>(text, "decimal number");
}

}  // namespace plankrun::Utility
