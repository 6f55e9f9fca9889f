#include "toolkit/utility_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/support/headless.h"

namespace {

namespace U = plankrun::Utility;

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

pugi::xml_document Parse(const char* text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text)) << text;
  return doc;
}

class UtilityXml : public testing_support::HeadlessTest {};

TEST_F(UtilityXml, FormatUsesTabsAndCrLfEverywhere) {
  const pugi::xml_document doc = Parse(
      "<Root a=\"one&#10;two&#13;&#10;three\"><Item>x\ny</Item><Empty/><Deep><Leaf/></Deep>"
      "</Root>");
  EXPECT_EQ(U::FormatXmlString(doc),
            "<?xml version=\"1.0\"?>\r\n"
            "<Root a=\"one\r\ntwo\r\nthree\">\r\n"
            "\t<Item>x\r\ny</Item>\r\n"
            "\t<Empty />\r\n"
            "\t<Deep>\r\n"
            "\t\t<Leaf />\r\n"
            "\t</Deep>\r\n"
            "</Root>\r\n");
}

TEST_F(UtilityXml, TextFormIsLowerCasedAndWrittenWithoutAByteOrderMark) {
  U::CreateXmlDocumentInFolder("<Config Mode=\"Fast\"><Entry>On</Entry></Config>", true, "Settings",
                               TempDir());
  EXPECT_EQ(ReadBytes(TempDir() / "settings.xml"),
            "<?xml version=\"1.0\"?>\r\n"
            "<config mode=\"fast\">\r\n"
            "\t<entry>on</entry>\r\n"
            "</config>\r\n");
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "Settings.xml"));

  // An old file is replaced, not appended to.
  U::CreateXmlDocumentInFolder("<B/>", false, "settings", TempDir());
  EXPECT_EQ(ReadBytes(TempDir() / "settings.xml"), "<?xml version=\"1.0\"?>\r\n<b />\r\n");
}

TEST_F(UtilityXml, DocumentFormIsSavedAsIsWithAByteOrderMark) {
  const pugi::xml_document doc = Parse("<Config Mode=\"Fast\"><Entry>On</Entry></Config>");
  U::CreateXmlDocumentInFolder(doc, false, "Out.Data", TempDir());
  EXPECT_EQ(ReadBytes(TempDir() / "Out.Data"),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
            "<Config Mode=\"Fast\">\n"
            "\t<Entry>On</Entry>\n"
            "</Config>\n");
}

TEST_F(UtilityXml, WithoutAFileNameNothingIsWritten) {
  const std::filesystem::path folder = TempDir() / "empty";
  std::filesystem::create_directories(folder);
  U::CreateXmlDocumentInFolder("<a/>", true, "", folder);
  U::CreateXmlDocumentInFolder(Parse("<a/>"), true, "", folder);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(UtilityXml, MalformedTextThrowsAndWritesNothing) {
  for (const char* bad : {"", "<a>", "<a></b>", "plain text", "<a x=1/>"})
    EXPECT_THROW(U::CreateXmlDocumentInFolder(bad, false, "bad", TempDir()), std::invalid_argument)
        << bad;
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "bad.xml"));
}

TEST_F(UtilityXml, FileNamesStayInsideTheirFolder) {
  std::filesystem::create_directories(TempDir() / "inner" / "sub");
  const std::filesystem::path folder = TempDir() / "inner";
  const pugi::xml_document doc = Parse("<a/>");
  for (const char* name : {"../escape", "sub/../../escape", "/tmp/escape", ".", "..", "sub/"}) {
    EXPECT_THROW(U::CreateXmlDocumentInFolder("<a/>", false, name, folder), std::invalid_argument)
        << name;
    EXPECT_THROW(U::CreateXmlDocumentInFolder(doc, false, name, folder), std::invalid_argument)
        << name;
  }
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "escape.xml"));
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "escape"));

  U::CreateXmlDocumentInFolder("<a/>", false, "Sub/Nested", folder);  // lower-cased, kept inside
  EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "nested.xml"));
  EXPECT_THROW(U::CreateXmlDocumentInFolder("<a/>", false, "missing/x", folder),
               std::runtime_error);
}

}  // namespace
