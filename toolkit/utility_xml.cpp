#include "toolkit/utility_xml.h"

#include <fstream>
#include <stdexcept>

namespace plankrun::Utility {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kXmlExtension = ".xml";

// pugixml writes "\n" between lines and escapes line breaks inside attribute values (and a CR in
// text) as character references; every one of those becomes a CR LF.
class CrLfWriter : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    raw_.append(static_cast<const char*>(data), size);
  }
  std::string Finish() const {
    static constexpr std::string_view kBreaks[] = {"&#13;&#10;", "&#13;", "&#10;",
                                                   "\r\n",       "\r",    "\n"};
    std::string out;
    out.reserve(raw_.size() + raw_.size() / 16);
    for (std::size_t i = 0; i < raw_.size();) {
      std::size_t matched = 0;
      for (std::string_view b : kBreaks) {
        if (std::string_view(raw_).substr(i, b.size()) == b) {
          matched = b.size();
          break;
        }
      }
      if (matched) {
        out += kCrLf;
        i += matched;
      } else {
        out += raw_[i++];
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

std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name) {
  const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
  const bool escapes = relative.empty() || relative.has_root_path() || !relative.has_filename() ||
                       relative == "." || *relative.begin() == "..";
  if (escapes)
    throw std::invalid_argument("the XML file name must name a file inside its folder: \"" +
                                std::string(name) + "\"");
  return folder / relative;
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
  std::filesystem::path file = FileInFolder(folder, LowerAscii(fileName));
  file += kXmlExtension;
  WriteFile(file, text);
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
