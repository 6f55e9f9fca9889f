// Forced into every C++ file of the browser build: the C++20 library calls the game uses that
// emscripten 3.1.6's libc++ (13) does not have yet. The compiler has what they need.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// Floating-point from_chars in the "C" locale (the only one a browser build has).
template <class F>
requires is_floating_point_v<F> from_chars_result from_chars(const char* first, const char* last,
                                                             F& value) {
  const string text(first, last);
  if (text.empty() || isspace(static_cast<unsigned char>(text[0])) || text[0] == '+')
    return {first, errc::invalid_argument};
  char* end = nullptr;
  const long double parsed = strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = static_cast<F>(parsed);
  return {first + (end - text.c_str()), errc{}};
}

}  // namespace std
#endif
