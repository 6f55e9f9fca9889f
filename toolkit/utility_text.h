#pragma once
// Utility: text and list conversions, the counter and clock formats, and list helpers generic
// over any element type with a text form.
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <locale>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace plankrun::Utility {

// Split at every ','; empty parts stay ("" gives one empty part).
std::vector<std::string> StringToStringList(std::string_view s);
// Joined with ','. Throws std::invalid_argument for an empty list.
std::string StringListToString(const std::vector<std::string>& strList);
// Empty for ""; otherwise every part parsed as a decimal int (see ParseInt, which throws).
std::vector<int> StringToIntList(std::string_view str);
std::vector<bool> ByteToBoolList(std::span<const std::uint8_t> intList);
std::vector<int> BoolToIntList(const std::vector<bool>& boolList);
// Texts are UTF-8, and a character is a code point: "ééé" (six bytes) is longer than "ab". A byte
// that is not part of well-formed UTF-8 counts as one character of its own.

// The item with the most characters; ties go to the later item; "" for an empty list.
std::string GetLongestStringInList(const std::vector<std::string>& list);
// What follows the first delimiter, or the whole name when there is none.
std::string StripDeviceId(std::string_view name, char delimiter);
// Every character of `str` that is in `charsToReplace` becomes `replaceChar`, a whole character
// at a time, so the result is as well-formed as `str`. Bytes that are not well-formed UTF-8 are
// kept and match nothing. Throws std::invalid_argument when `replaceChar` is not a character
// (a surrogate or past U+10FFFF).
std::string ReplaceCharacters(std::string_view str, char32_t replaceChar,
                              std::u32string_view charsToReplace);

// "0{0}" for 0 to 9, "{0}" otherwise (negative numbers too).
std::string FormatNumber(int n);
// Seconds as "mm : ss"; a negative time is the positive one after a '-'.
std::string FormatTime(int time);

// Types whose values have a text form: text itself, numbers, bools, or anything with operator<<.
template <class T>
concept HasTextForm = std::convertible_to<const T&, std::string_view> || std::is_arithmetic_v<T> ||
    requires(std::ostream& os, const T& v) {
  os << v;
};

template <HasTextForm T>
std::string ToText(const T& value) {
  if constexpr (std::convertible_to<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];  // shortest form that reads back as the same value, whatever the locale
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  } else {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
  }
}

// The items' text forms joined with ','; "" for an empty list.
template <class List>
std::string ListToString(const List& list) {
  std::string out;
  bool first = true;
  for (const auto& item : list) {
    if (!first) out += ',';
    out += ToText(item);
    first = false;
  }
  return out;
}

// One log line: the title and a blank (none for an empty title), the items joined, then "\n".
template <class List>
void PrintList(const List& list, std::string_view titleStr, bool isErrorLog) {
  std::string line;
  if (!titleStr.empty()) {
    line.append(titleStr);
    line += ' ';
  }
  line += ListToString(list);
  line += '\n';
  engine::Log::Write(isErrorLog ? engine::LogLevel::Error : engine::LogLevel::Info, line);
}

// Every value of each list occurs in the other; order and repetitions do not matter.
template <class T>
bool AreListsSame(const std::vector<T>& list0, const std::vector<T>& list1) {
  const auto allIn = [](const std::vector<T>& from, const std::vector<T>& in) {
    return std::all_of(from.begin(), from.end(),
                       [&](const T& v) { return std::find(in.begin(), in.end(), v) != in.end(); });
  };
  return allIn(list0, list1) && allIn(list1, list0);
}

// Each distinct value once, in the order of its first occurrence.
template <class T>
std::vector<T> RemoveDuplicates(const std::vector<T>& list) {
  std::vector<T> out;
  for (const T& item : list)
    if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
  return out;
}

// Throws std::out_of_range when an index is outside the list.
template <class T>
void SwapListItems(std::vector<T>& list, int index0, int index1) {
  const auto size = static_cast<long long>(list.size());
  if (index0 < 0 || index1 < 0 || index0 >= size || index1 >= size)
    throw std::out_of_range("SwapListItems: index outside the list");
  using std::swap;
  swap(list[static_cast<std::size_t>(index0)], list[static_cast<std::size_t>(index1)]);
}

}  // namespace plankrun::Utility
