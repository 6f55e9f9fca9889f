#pragma once
// Reads JSON text into plain record types by field name. A record lists its fields once:
//
//   struct Entry {
//     std::string GameName;
//     int BubbleWidth = 128;
//     static constexpr auto JsonFields() {
//       return std::tuple{engine::json::Field{"GameName", &Entry::GameName},
//                         engine::json::Field{"BubbleWidth", &Entry::BubbleWidth}};
//     }
//   };
//
// A missing key keeps the field's default, keys the record does not list are ignored, and a
// value of the wrong type fails the whole document: Read then leaves `out` untouched and says
// where in `error`. Fields may be bool, integers, floating point, std::string, std::vector of any
// of these, or other records.
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

template <class Record, class Value>
struct Field {
  const char* name;
  Value Record::*member;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class Record, class Value>
Field(const char*, Value Record::*) -> Field<Record, Value>;

template <class T>
concept JsonRecord = requires {
  T::JsonFields();
};

// Deeper documents are refused before they are built, whatever the record looks like.
inline constexpr int kMaxDepth = 64;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

bool Parse(std::string_view text, nlohmann::json& out, std::string& error);
bool WrongType(const nlohmann::json& value, const char* expected, const std::string& path,
               std::string& error);
bool OutOfRange(const std::string& path, std::string& error);

template <class T>
bool ReadValue(const nlohmann::json& value, T& out, const std::string& path, std::string& error);

template <class R>
bool ReadRecord(const nlohmann::json& value, R& out, const std::string& path, std::string& error) {
  if (!value.is_object()) return WrongType(value, "an object", path, error);
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        // Stops at the first failure: the fold short-circuits.
        ((ok = ok &&
               [&] {
                 auto it = value.find(field.name);
                 if (it == value.end()) return true;
                 const std::string fieldPath = path.empty() ? field.name : path + "." + field.name;
                 return ReadValue(*it, out.*(field.member), fieldPath, error);
               }()),
         ...);
      },
      R::JsonFields());
  return ok;
}

template <class T>
bool ReadValue(const nlohmann::json& value, T& out, const std::string& path, std::string& error) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return WrongType(value, "a boolean", path, error);
    out = value.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    if (!value.is_number_integer()) return WrongType(value, "an integer", path, error);
    // Non-negative numbers arrive as unsigned, negative ones as signed.
    if (value.is_number_unsigned()) {
      const auto v = value.get<std::uint64_t>();
      if (!std::in_range<T>(v)) return OutOfRange(path, error);
      out = static_cast<T>(v);
    } else {
      const auto v = value.get<std::int64_t>();
      if (!std::in_range<T>(v)) return OutOfRange(path, error);
      out = static_cast<T>(v);
    }
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) return WrongType(value, "a number", path, error);
    out = value.get<T>();
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return WrongType(value, "a string", path, error);
    out = value.get_ref<const std::string&>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!value.is_array()) return WrongType(value, "an array", path, error);
    T items;
    items.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      typename T::value_type item{};  // each element starts from its own defaults
      if (!ReadValue(value[i], item, path + "[" + std::to_string(i) + "]", error)) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else {
    static_assert(JsonRecord<T>, "field type not readable from JSON: give it JsonFields()");
    return ReadRecord(value, out, path, error);
  }
}

}  // namespace detail

// Parses `text` into a fresh T (so absent keys hold T's defaults) and moves it into `out`. Never
// throws; on failure `out` is unchanged.
template <JsonRecord T>
bool Read(std::string_view text, T& out, std::string& error) {
  try {
    nlohmann::json doc;
    if (!detail::Parse(text, doc, error)) return false;
    T record{};
    if (!detail::ReadRecord(doc, record, "", error)) return false;
    out = std::move(record);
    return true;
  } catch (const std::exception& e) {
    error = std::string("JSON could not be read: ") + e.what();
    return false;
  }
}

// Parses `text` into a DOM with the same depth guard as Read, for documents read field by field.
inline bool ParseDocument(std::string_view text, nlohmann::json& out, std::string& error) {
  try {
    return detail::Parse(text, out, error);
  } catch (const std::exception& e) {
    error = std::string("JSON could not be read: ") + e.what();
    return false;
  }
}

// Takes each listed key of `object` that holds a readable value; a key of the wrong type (or out
// of range) keeps the field as it was and its complaint is appended to `skipped`. Returns false,
// touching nothing, when `object` is not an object.
template <JsonRecord R>
bool ReadFieldsKeepingDefaults(const nlohmann::json& object, R& out,
                               std::vector<std::string>& skipped) {
  if (!object.is_object()) return false;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              auto it = object.find(field.name);
              if (it == object.end()) return;
              auto value = out.*(field.member);
              std::string error;
              try {
                if (detail::ReadValue(*it, value, field.name, error))
                  out.*(field.member) = std::move(value);
                else
                  skipped.push_back(std::move(error));
              } catch (const std::exception& e) {
                skipped.push_back(std::string(field.name) + ": " + e.what());
              }
            }(),
            ...);
      },
      R::JsonFields());
  return true;
}

}  // namespace engine::json
