#include "engine/ui/rich_text.h"

#include <array>
#include <charconv>
#include <utility>

namespace engine {
namespace {

constexpr float kMinTagSize = 1;
constexpr float kMaxTagSize = 1000;

struct NamedColor {
  std::string_view name;
  Vec4 color;
};

constexpr float k8 = 1.0f / 255.0f;
const std::array<NamedColor, 12> kNamedColors = {{
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"orange", {1, 128 * k8, 0, 1}},
    {"purple", {160 * k8, 32 * k8, 240 * k8, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {128 * k8, 128 * k8, 128 * k8, 1}},
    {"gray", {128 * k8, 128 * k8, 128 * k8, 1}},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool ParseAlign(std::string_view v, TextAlign& align) {
  if (v == "left")
    align = TextAlign::Left;
  else if (v == "center")
    align = TextAlign::Center;
  else if (v == "right")
    align = TextAlign::Right;
  else
    return false;
  return true;
}

bool ParseSize(std::string_view v, float& size) {
  float value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size()) return false;
  if (!(value >= kMinTagSize && value <= kMaxTagSize)) return false;
  size = value;
  return true;
}

// The style stack: every open tag pushes the style it replaced.
class Styles {
 public:
  explicit Styles(const TextRun& base) : current_(base) { current_.text.clear(); }

  // Applies the tag `body` (between < and >); false when it is not a tag we honour.
  bool Apply(std::string_view body) {
    if (body.empty()) return false;
    if (body.front() == '/') return Close(body.substr(1));
    const std::size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : Unquote(body.substr(eq + 1));
    TextRun next = current_;
    if (name == "b" && eq == std::string_view::npos) {
      next.bold = true;
    } else if (name == "i" && eq == std::string_view::npos) {
      next.italic = true;
    } else if (name == "color" && eq != std::string_view::npos) {
      if (!ParseColor(value, next.color)) return false;
      next.hasColor = true;
    } else if (name == "size" && eq != std::string_view::npos) {
      if (!ParseSize(value, next.size)) return false;
    } else if (name == "align" && eq != std::string_view::npos) {
      if (!ParseAlign(value, next.align)) return false;
      next.hasAlign = true;
    } else {
      return false;
    }
    stack_.push_back({std::string(name), current_});
    current_ = std::move(next);
    return true;
  }

  const TextRun& Current() const { return current_; }

 private:
  bool Close(std::string_view name) {
    // Closes the innermost open tag of that name; tags opened inside it close with it.
    for (std::size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].first != name) continue;
      current_ = std::move(stack_[i].second);
      stack_.resize(i);
      return true;
    }
    return false;
  }

  TextRun current_;
  std::vector<std::pair<std::string, TextRun>> stack_;
};

void Append(std::vector<TextRun>& out, const TextRun& style, std::string_view text) {
  if (text.empty()) return;
  if (!out.empty() && out.back().SameStyle(style)) {
    out.back().text.append(text);
    return;
  }
  TextRun run = style;
  run.text.assign(text);
  out.push_back(std::move(run));
}

}  // namespace

bool ParseColor(std::string_view text, Vec4& color) {
  if (!text.empty() && text.front() == '#') {
    const std::string_view hex = text.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    Vec4 c(1);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) * k8;
    }
    color = c;
    return true;
  }
  for (const NamedColor& n : kNamedColors)
    if (n.name == text) {
      color = n.color;
      return true;
    }
  return false;
}

void ParseRichText(std::string_view text, const TextRun& base, std::vector<TextRun>& out) {
  Styles styles(base);
  std::size_t plainStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t close = text.find('>', i + 1);
    const std::size_t nextOpen = text.find('<', i + 1);
    if (close == std::string_view::npos ||
        (nextOpen != std::string_view::npos && nextOpen < close)) {
      ++i;  // a lone '<' is text
      continue;
    }
    const TextRun before = styles.Current();
    if (!styles.Apply(text.substr(i + 1, close - i - 1))) {
      i = close + 1;  // unknown tag: stays in the text
      continue;
    }
    Append(out, before, text.substr(plainStart, i - plainStart));
    i = close + 1;
    plainStart = i;
  }
  Append(out, styles.Current(), text.substr(plainStart));
}

}  // namespace engine
