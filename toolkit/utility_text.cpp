#include "toolkit/utility_text.h"

#include "toolkit/utility_numbers.h"

namespace plankrun::Utility {
namespace {

constexpr int kSecondsPerMinute = 60;
// Below ten minutes the minutes get a leading zero.
constexpr long long kTwoDigitMinutes = 600;

constexpr char32_t kNotACharacter = 0xFFFFFFFF;

// The length in bytes of the UTF-8 character `text` starts with, and its code point in `cp`. A
// byte that starts no well-formed sequence is a character of its own, whose code point is
// kNotACharacter.
std::size_t NextCharacter(std::string_view text, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  char32_t smallest = 0;  // what a shorter sequence could not hold; anything less is overlong
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07u, smallest = 0x10000;
  } else {
    cp = kNotACharacter;
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if ((byte & 0xC0) != 0x80) {
      cp = kNotACharacter;
      return 1;
    }
    cp = (cp << 6) | (byte & 0x3Fu);
  }
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = kNotACharacter;
    return 1;
  }
  return length;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size(); i += NextCharacter(text.substr(i), cp)) ++count;
  return count;
}

bool IsScalarValue(char32_t cp) {
  return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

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
  std::size_t longestCount = 0;
  for (const std::string& item : list) {
    const std::size_t count = CharacterCount(item);
    if (!longest || count >= longestCount) longest = &item, longestCount = count;
  }
  return longest ? *longest : std::string();
}

std::string StripDeviceId(std::string_view name, char delimiter) {
  const std::size_t at = name.find(delimiter);
  return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

std::string ReplaceCharacters(std::string_view str, char32_t replaceChar,
                              std::u32string_view charsToReplace) {
  if (!IsScalarValue(replaceChar))
    throw std::invalid_argument("ReplaceCharacters: the replacement is not a character");
  const std::string replacement = Utf8(replaceChar);
  std::string out;
  out.reserve(str.size());
  char32_t cp = 0;
  for (std::size_t i = 0; i < str.size();) {
    const std::size_t length = NextCharacter(str.substr(i), cp);
    if (cp != kNotACharacter && charsToReplace.find(cp) != std::u32string_view::npos)
      out += replacement;
    else
      out += str.substr(i, length);
    i += length;
  }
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
