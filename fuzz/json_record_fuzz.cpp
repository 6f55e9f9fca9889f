// Downloaded JSON is outside input: any document reads into a record or is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/net/json_reader.h"

namespace {

struct Inner {
  std::string Name;
  double Scale = 1.0;
  static constexpr auto JsonFields() {
    return std::tuple{engine::json::Field<Inner, std::string>{"Name", &Inner::Name},
                      engine::json::Field<Inner, double>{"Scale", &Inner::Scale}};
  }
};

// Every kind of field a record may hold. Field types are spelled out: clang 14 has no class
// template argument deduction for aggregates.
struct Record {
  bool Flag = false;
  int Count = 0;
  std::uint8_t Small = 0;
  float Ratio = 0;
  std::string Text;
  std::vector<int> Numbers;
  std::vector<Inner> Entries;
  Inner One;
  static constexpr auto JsonFields() {
    return std::tuple{engine::json::Field<Record, bool>{"Flag", &Record::Flag},
                      engine::json::Field<Record, int>{"Count", &Record::Count},
                      engine::json::Field<Record, std::uint8_t>{"Small", &Record::Small},
                      engine::json::Field<Record, float>{"Ratio", &Record::Ratio},
                      engine::json::Field<Record, std::string>{"Text", &Record::Text},
                      engine::json::Field<Record, std::vector<int>>{"Numbers", &Record::Numbers},
                      engine::json::Field<Record, std::vector<Inner>>{"Entries", &Record::Entries},
                      engine::json::Field<Record, Inner>{"One", &Record::One}};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Record record;
  std::string error;
  engine::json::Read(text, record, error);
  return 0;
}
