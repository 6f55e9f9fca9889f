#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct ExpectedRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  float size = 40;
  const char* color = nullptr;                    // expected hex, nullptr: the label's own colour
  std::optional<TextAlign> align = std::nullopt;  // empty: the label's own alignment
};

struct Case {
  const char* input;
  std::vector<ExpectedRun> runs;
};

Vec4 Hex(const char* hex) {
  Vec4 c;
  EXPECT_TRUE(ParseColor(hex, c)) << hex;
  return c;
}

TEST(RichTextTest, ParsesTagsAndShowsWhatItDoesNotKnow) {
  const Case cases[] = {
      {"plain", {{"plain"}}},
      {"<b>Best</b> 12", {{"Best", true}, {" 12"}}},
      {"<i><b>both</b></i>", {{"both", true, true}}},
      {"<b>never closed", {{"never closed", true}}},
      {"<size=60>big</size>small", {{"big", false, false, 60}, {"small"}}},
      {"<color=#ff0000>red</color>", {{"red", false, false, 40, "#ff0000"}}},
      {"<color=#00ff0080>half</color>", {{"half", false, false, 40, "#00ff0080"}}},
      {"<color=yellow>12</color>", {{"12", false, false, 40, "#ffff00"}}},
      {"<color=\"blue\">q</color>", {{"q", false, false, 40, "#0000ff"}}},
      {"<align=center>Title", {{"Title", false, false, 40, nullptr, TextAlign::Center}}},
      {"<color=red>a<b>b</color>c</b>",
       // Closing colour closes the bold opened inside it; the stray </b> is text.
       {{"a", false, false, 40, "#ff0000"}, {"b", true, false, 40, "#ff0000"}, {"c</b>"}}},
      {"<foo>bar</foo>", {{"<foo>bar</foo>"}}},
      {"<color=#zz0000>x", {{"<color=#zz0000>x"}}},
      {"<color=#ff00>x", {{"<color=#ff00>x"}}},
      {"<size=abc>x", {{"<size=abc>x"}}},
      {"<size=0>x", {{"<size=0>x"}}},
      {"<align=middle>x", {{"<align=middle>x"}}},
      {"<align=right>a</align>b", {{"a", false, false, 40, nullptr, TextAlign::Right}, {"b"}}},
      {"</b>x", {{"</b>x"}}},
      {"a < b > c", {{"a < b > c"}}},
      {"x<", {{"x<"}}},
      {"1 <<b>2</b>", {{"1 <"}, {"2", true}}},
  };
  TextRun base;
  base.size = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::vector<TextRun> runs;
    ParseRichText(c.input, base, runs);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const ExpectedRun& want = c.runs[i];
      EXPECT_EQ(runs[i].text, want.text);
      EXPECT_EQ(runs[i].bold, want.bold);
      EXPECT_EQ(runs[i].italic, want.italic);
      EXPECT_FLOAT_EQ(runs[i].size, want.size);
      EXPECT_EQ(runs[i].hasAlign, want.align.has_value());
      if (runs[i].hasAlign && want.align) {
        EXPECT_EQ(runs[i].align, *want.align);
      }
      EXPECT_EQ(runs[i].hasColor, want.color != nullptr);
      if (want.color) {
        const Vec4 expected = Hex(want.color);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], expected[k], 1e-3f);
      }
    }
  }
}

TEST(RichTextTest, ColourValues) {
  Vec4 c;
  ASSERT_TRUE(ParseColor("#00ff0080", c));
  EXPECT_NEAR(c.g, 1.0f, 1e-6f);
  EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6f);
  ASSERT_TRUE(ParseColor("#FFA500", c));
  EXPECT_NEAR(c.r, 1.0f, 1e-6f);
  EXPECT_NEAR(c.a, 1.0f, 1e-6f);
  for (const char* bad : {"", "#", "#12345", "#1234567", "#gggggg", "Red", "ff0000"})
    EXPECT_FALSE(ParseColor(bad, c)) << bad;
}

}  // namespace
