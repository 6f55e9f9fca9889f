#include "engine/net/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::json::Field;

struct Entry {
  std::string GameName;
  int BubbleWidth = 128;
  int BubbleHight = 128;
  std::string BubbleUrl;
  static constexpr auto JsonFields() {
    return std::tuple{
        Field{"GameName", &Entry::GameName}, Field{"BubbleWidth", &Entry::BubbleWidth},
        Field{"BubbleHight", &Entry::BubbleHight}, Field{"BubbleUrl", &Entry::BubbleUrl}};
  }
};

struct Catalogue {
  std::vector<Entry> AdsInfo;
  static constexpr auto JsonFields() { return std::tuple{Field{"AdsInfo", &Catalogue::AdsInfo}}; }
};

struct Tuning {
  struct Inner {
    bool enabled = true;
    std::vector<int> steps{1, 2};
    static constexpr auto JsonFields() {
      return std::tuple{Field{"enabled", &Inner::enabled}, Field{"steps", &Inner::steps}};
    }
  };
  double speed = 2.5;
  std::int64_t big = 0;
  unsigned char level = 1;
  Inner inner;
  static constexpr auto JsonFields() {
    return std::tuple{Field{"speed", &Tuning::speed}, Field{"big", &Tuning::big},
                      Field{"level", &Tuning::level}, Field{"inner", &Tuning::inner}};
  }
};

TEST(JsonReader, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  const char* text = R"({"AdsInfo": [
      {"GameName": "Tower", "BubbleWidth": 64, "BubbleHight": 32, "BubbleUrl": "https://a.test/b.png",
       "Extra": {"deep": [1, 2, 3]}},
      {"GameName": "Bridge"}]})";
  Catalogue catalogue;
  std::string error;
  ASSERT_TRUE(engine::json::Read(text, catalogue, error)) << error;
  ASSERT_EQ(catalogue.AdsInfo.size(), 2u);
  EXPECT_EQ(catalogue.AdsInfo[0].GameName, "Tower");
  EXPECT_EQ(catalogue.AdsInfo[0].BubbleWidth, 64);
  EXPECT_EQ(catalogue.AdsInfo[0].BubbleHight, 32);
  EXPECT_EQ(catalogue.AdsInfo[0].BubbleUrl, "https://a.test/b.png");
  EXPECT_EQ(catalogue.AdsInfo[1].GameName, "Bridge");
  EXPECT_EQ(catalogue.AdsInfo[1].BubbleWidth, 128);
  EXPECT_EQ(catalogue.AdsInfo[1].BubbleHight, 128);
  EXPECT_EQ(catalogue.AdsInfo[1].BubbleUrl, "");

  Catalogue empty;
  ASSERT_TRUE(engine::json::Read("{}", empty, error)) << error;
  EXPECT_TRUE(empty.AdsInfo.empty());
}

TEST(JsonReader, ReadsNestedRecordsAndScalarKinds) {
  const char* text =
      R"({"speed": 7, "big": -9007199254740993, "level": 200,
          "inner": {"enabled": false, "steps": [5, 6, 7]}})";
  Tuning tuning;
  std::string error;
  ASSERT_TRUE(engine::json::Read(text, tuning, error)) << error;
  EXPECT_DOUBLE_EQ(tuning.speed, 7.0);
  EXPECT_EQ(tuning.big, -9007199254740993LL);
  EXPECT_EQ(tuning.level, 200);
  EXPECT_FALSE(tuning.inner.enabled);
  EXPECT_EQ(tuning.inner.steps, (std::vector<int>{5, 6, 7}));

  Tuning partial;
  ASSERT_TRUE(engine::json::Read(R"({"inner": {}})", partial, error)) << error;
  EXPECT_TRUE(partial.inner.enabled);
  EXPECT_EQ(partial.inner.steps, (std::vector<int>{1, 2}));
}

TEST(JsonReader, AWrongTypeFailsTheWholeDocument) {
  struct Case {
    const char* text;
    const char* errorPart;
  };
  const Case cases[] = {
      {R"({"AdsInfo": "none"})", "AdsInfo: expected an array, found string"},
      {R"({"AdsInfo": [{"GameName": "a"}, {"BubbleWidth": "64"}]})",
       "AdsInfo[1].BubbleWidth: expected an integer, found string"},
      {R"({"AdsInfo": [{"BubbleWidth": 64.5}]})", "expected an integer, found number"},
      {R"({"AdsInfo": [{"BubbleWidth": 3000000000}]})", "AdsInfo[0].BubbleWidth: integer out"},
      {R"({"AdsInfo": [{"GameName": 7}]})", "AdsInfo[0].GameName: expected a string"},
      {R"({"AdsInfo": [{"GameName": null}]})", "found null"},
      {R"({"AdsInfo": [42]})", "AdsInfo[0]: expected an object, found number"},
      {R"([{"GameName": "a"}])", "document: expected an object, found array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Catalogue catalogue;
    catalogue.AdsInfo.push_back({"kept", 1, 2, "u"});
    std::string error;
    EXPECT_FALSE(engine::json::Read(c.text, catalogue, error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    ASSERT_EQ(catalogue.AdsInfo.size(), 1u);
    EXPECT_EQ(catalogue.AdsInfo[0].GameName, "kept");
  }

  Tuning tuning;
  std::string error;
  EXPECT_FALSE(engine::json::Read(R"({"level": 256})", tuning, error));
  EXPECT_FALSE(engine::json::Read(R"({"inner": {"enabled": 1}})", tuning, error));
  EXPECT_NE(error.find("inner.enabled: expected a boolean"), std::string::npos) << error;
}

TEST(JsonReader, MalformedTextIsRejected) {
  const char* texts[] = {"",
                         "{",
                         R"({"AdsInfo": [})",
                         "nul",
                         R"({"AdsInfo": []} trailing)",
                         "{\"AdsInfo\": [{\"GameName\": \"\xff\xfe\"}]}",
                         R"({"AdsInfo": [{"GameName": "a",}]})"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Catalogue catalogue;
    std::string error;
    EXPECT_FALSE(engine::json::Read(text, catalogue, error));
    EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
  }
}

TEST(JsonReader, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  auto nested = [](int depth) {
    return R"({"Extra": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  Catalogue catalogue;
  std::string error;
  EXPECT_TRUE(engine::json::Read(nested(engine::json::kMaxDepth - 2), catalogue, error)) << error;

  EXPECT_FALSE(engine::json::Read(nested(engine::json::kMaxDepth), catalogue, error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;

  // Unbalanced and a million levels deep: stopped long before the end of the text.
  EXPECT_FALSE(engine::json::Read(std::string(1'000'000, '['), catalogue, error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

}  // namespace
