#include "engine/net/json_reader.h"

namespace engine::json::detail {
namespace {

struct TooDeep {};

std::string Where(const std::string& path) {
  return path.empty() ? "document" : path;
}

}  // namespace

bool Parse(std::string_view text, nlohmann::json& out, std::string& error) {
  // The callback sees every nesting level as it opens, so a hostile document is stopped before
  // it grows; throwing is the parser's only way to abort from there.
  auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    out = nlohmann::json::parse(text.begin(), text.end(), limitDepth);
    return true;
  } catch (const TooDeep&) {
    error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("malformed JSON: ") + e.what();
  }
  return false;
}

bool WrongType(const nlohmann::json& value, const char* expected, const std::string& path,
               std::string& error) {
  error = Where(path) + ": expected " + expected + ", found " + value.type_name();
  return false;
}

bool OutOfRange(const std::string& path, std::string& error) {
  error = Where(path) + ": integer out of range";
  return false;
}

}  // namespace engine::json::detail
