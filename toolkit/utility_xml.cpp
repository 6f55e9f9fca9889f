#include "toolkit/utility_xml.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"

namespace plankrun::Utility {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kXmlExtension = ".xml";

// Written as they are: their text is not markup, so a line break in it is the author's.
struct Verbatim {
  std::string_view open;
  std::string_view close;
};
constexpr Verbatim kVerbatim[] = {{"<![CDATA[", "]]>"}, {"<!--", "-->"}};

// The length of the CDATA section or comment `text` starts with; 0 when it starts with neither.
std::size_t VerbatimLength(std::string_view text) {
  for (const Verbatim& v : kVerbatim) {
    if (!text.starts_with(v.open)) continue;
    const std::size_t close = text.find(v.close, v.open.size());
    return close == std::string_view::npos ? text.size() : close + v.close.size();
  }
  return 0;
}

// pugixml writes "\n" between lines and escapes line breaks inside attribute values (and a CR in
// text) as character references; every one of those becomes a CR LF. pugixml escapes '<' in text
// and attribute values, so a CDATA section or a comment can only start where one really does.
class CrLfWriter : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    raw_.append(static_cast<const char*>(data), size);
  }
  std::string Finish() const {
    static constexpr std::string_view kBreaks[] = {"&#13;&#10;", "&#13;", "&#10;",
                                                   "\r\n",       "\r",    "\n"};
    const std::string_view raw(raw_);
    std::string out;
    out.reserve(raw.size() + raw.size() / 16);
    for (std::size_t i = 0; i < raw.size();) {
      if (const std::size_t kept = VerbatimLength(raw.substr(i))) {
        out += raw.substr(i, kept);
        i += kept;
        continue;
      }
      std::size_t matched = 0;
      for (std::string_view b : kBreaks) {
        if (raw.substr(i, b.size()) == b) {
          matched = b.size();
          break;
        }
      }
      if (matched) {
        out += kCrLf;
        i += matched;
      } else {
        out += raw[i++];
      }
    }
    return out;
  }

 private:
  std::string raw_;
};

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

[[noreturn]] void RefuseName(std::string_view name) {
  throw std::invalid_argument("the XML file name must name a file inside its folder: " +
                              engine::Log::Quote(name));
}

// The real path of `name` + `extension` in `folder`, symbolic links resolved: a name that leaves
// the folder, as written or through a link, is refused, and so is a dangling link, which could
// not be resolved and would create its target wherever it points.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view extension = {}) {
  // The system would read the name only up to a NUL and write another file.
  if (name.find('\0') != std::string_view::npos) RefuseName(name);
  const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
  const bool escapes = relative.empty() || relative.has_root_path() || !relative.has_filename() ||
                       relative == "." || *relative.begin() == "..";
  if (escapes) RefuseName(name);
  namespace fs = std::filesystem;
  // Throws fs::filesystem_error (a std::runtime_error) when the folder is missing.
  const fs::path base = fs::canonical(folder.empty() ? fs::current_path() : folder);
  fs::path file = base / relative;
  file += extension;
  file = fs::weakly_canonical(file);
  const fs::path inside = file.lexically_relative(base);
  if (inside.empty() || *inside.begin() == ".." || fs::is_symlink(fs::symlink_status(file)))
    RefuseName(name);
  return file;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("could not write " + file.string());
}

}  // namespace

std::string FormatXmlString(const pugi::xml_document& doc) {
  CrLfWriter writer;
  doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  return writer.Finish();
}

void CreateXmlDocumentInFolder(std::string_view s, bool /*printToConsole*/,
                               std::string_view fileName, const std::filesystem::path& folder) {
  const std::string lowered = LowerAscii(s);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(lowered.data(), lowered.size());
  if (!parsed)
    throw std::invalid_argument(std::string("not well-formed XML: ") + parsed.description() +
                                " at offset " + std::to_string(parsed.offset));
  const std::string text = FormatXmlString(doc);
  if (fileName.empty()) return;
  WriteFile(FileInFolder(folder, LowerAscii(fileName), kXmlExtension), text);
}

void CreateXmlDocumentInFolder(const pugi::xml_document& xmlDoc, bool /*printToConsole*/,
                               std::string_view fileName, const std::filesystem::path& folder) {
  if (fileName.empty()) return;
  const std::filesystem::path file = FileInFolder(folder, fileName);
  if (!xmlDoc.save_file(file.c_str(), "\t", pugi::format_default | pugi::format_write_bom,
                        pugi::encoding_utf8))
    throw std::runtime_error("could not write " + file.string());
}

}  // namespace plankrun::Utility
