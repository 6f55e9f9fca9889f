#pragma once
// Utility: XML text with tab indentation and CR LF line breaks, and XML files.
//
// File names come from callers, so each must stay inside its folder (the working directory when
// no folder is given). The name is resolved to its real path, symbolic links included: an
// absolute name, one that climbs out with "..", one that leads out through a link, a dangling
// link and a name holding a NUL throw std::invalid_argument. A missing folder or a file that
// cannot be written throws std::runtime_error.
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace plankrun::Utility {

// A tab per level and CR LF for every line break, also those inside text and attribute values.
// CDATA sections and comments are written as they are, their line breaks untouched. A CR LF
// written into an attribute value does not survive a re-read: an XML reader turns each line
// break there into a blank.
std::string FormatXmlString(const pugi::xml_document& doc);

// Lower-cases `s` (the ASCII letters A to Z only; other letters are kept as they are), parses it
// (malformed XML throws std::invalid_argument) and, when a file name is given, writes the
// formatted text to the lower-cased name + ".xml" as UTF-8 without a byte-order mark.
// Everything is lower-cased, markup included, so a text with a CDATA section or a DOCTYPE
// ("<![cdata[", "<!doctype") no longer parses and throws. `printToConsole` has no effect.
void CreateXmlDocumentInFolder(std::string_view s, bool printToConsole,
                               std::string_view fileName = {},
                               const std::filesystem::path& folder = {});

// When a file name is given, saves the document in pugixml's default form to that name exactly
// (no extension is added), as UTF-8 with a byte-order mark. `printToConsole` has no effect.
void CreateXmlDocumentInFolder(const pugi::xml_document& xmlDoc, bool printToConsole,
                               std::string_view fileName = {},
                               const std::filesystem::path& folder = {});

}  // namespace plankrun::Utility
