#include "toolkit/utility_text.h"

#include "toolkit/utility_numbers.h"

namespace plankrun::Utility {
namespace {

constexpr int kSecondsPerMinute = 60;
// Below ten minutes the minutes get a leading zero.
constexpr long long kTwoDigitMinutes = 600;

std::string FormatClock(long long seconds) {
  const long long minutes = seconds / kSecondsPerMinute;
  const long long rest = seconds % kSecondsPerMinute;
  return (seconds < kTwoDigitMinutes ? "0" : "") + std::to_string(minutes) + " : " +
         (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

std::vector<std::string> StringToStringList(std::string_view s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = s.find(',', start);
    parts.emplace_back(s.substr(start, comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

std::string StringListToString(const std::vector<std::string>& strList) {
  if (strList.empty()) throw std::invalid_argument("StringListToString: the list is empty");
  return ListToString(strList);
}

std::vector<int> StringToIntList(std::string_view str) {
  std::vector<int> out;
  if (str.empty()) return out;
  for (const std::string& part : StringToStringList(str)) out.push_back(ParseInt(part));
  return out;
}

std::vector<bool> ByteToBoolList(std::span<const std::uint8_t> intList) {
  std::vector<bool> out;
  out.reserve(intList.size());
  for (std::uint8_t b : intList) out.push_back(b == 1);
  return out;
}

std::vector<int> BoolToIntList(const std::vector<bool>& boolList) {
  std::vector<int> out;
  out.reserve(boolList.size());
  for (bool b : boolList) out.push_back(b ? 1 : 0);
  return out;
}

std::string GetLongestStringInList(const std::vector<std::string>& list) {
  const std::string* longest = nullptr;
  for (const std::string& item : list)
    if (!longest || item.size() >= longest->size()) longest = &item;
  return longest ? *longest : std::string();
}

std::string StripDeviceId(std::string_view name, char delimiter) {
  const std::size_t at = name.find(delimiter);
  return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

std::string ReplaceCharacters(std::string_view str, char replaceChar,
                              std::span<const char> charsToReplace) {
  std::string out(str);
  for (char& c : out)
    if (std::find(charsToReplace.begin(), charsToReplace.end(), c) != charsToReplace.end())
      c = replaceChar;
  return out;
}

std::string FormatNumber(int n) {
  if (n >= 0 && n <= 9) return "0" + std::to_string(n);
  return std::to_string(n);
}

std::string FormatTime(int time) {
  const long long t = time;  // -INT_MIN does not fit an int
  if (t < 0) return "-" + FormatClock(-t);
  return FormatClock(t);
}

}  // namespace plankrun::Utility
