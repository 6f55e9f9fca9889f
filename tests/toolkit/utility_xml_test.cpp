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
  // As the header warns, a reader turns the line breaks of an attribute value into blanks.
  pugi::xml_document again;
  ASSERT_TRUE(again.load_string(U::FormatXmlString(doc).c_str()));
  EXPECT_STREQ(again.child("Root").attribute("a").value(), "one two three");

  // CDATA sections and comments are not markup: their line breaks stay as they were written.
  pugi::xml_document kept;
  pugi::xml_node root = kept.append_child("R");
  root.append_child(pugi::node_comment).set_value("a\nb\r\nc");
  root.append_child(pugi::node_cdata).set_value("x\ny\r\nz&#10;");
  root.append_child("T").text().set("p\nq");
  EXPECT_EQ(U::FormatXmlString(kept),
            "<?xml version=\"1.0\"?>\r\n"
            "<R>\r\n"
            "\t<!--a\nb\r\nc--><![CDATA[x\ny\r\nz&#10;]]><T>p\r\nq</T>\r\n"
            "</R>\r\n");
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
  // The whole text is lower-cased, markup too: CDATA sections and DOCTYPEs no longer parse.
  for (const char* bad :
       {"", "<a>", "<a></b>", "plain text", "<a x=1/>", "<a><![CDATA[x]]></a>", "<!DOCTYPE a><a/>"})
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

  // Links are followed to where they really lead: out of the folder is refused, and so is a link
  // as the file itself (dangling, writing it would create its target outside).
  const std::filesystem::path outside = TempDir() / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directory_symlink(outside, folder / "out");
  std::filesystem::create_symlink(outside / "target.xml", folder / "dangling.xml");
  std::filesystem::create_directory_symlink(folder / "sub", folder / "alias");
  for (const char* name : {"out/escape", "dangling"})
    EXPECT_THROW(U::CreateXmlDocumentInFolder("<a/>", false, name, folder), std::invalid_argument)
        << name;
  for (const char* name : {"out/escape.xml", "dangling.xml"})
    EXPECT_THROW(U::CreateXmlDocumentInFolder(doc, false, name, folder), std::invalid_argument)
        << name;
  EXPECT_TRUE(std::filesystem::is_empty(outside));
  U::CreateXmlDocumentInFolder("<a/>", false, "alias/viaLink", folder);  // a link that stays in
  EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "vialink.xml"));

  // A NUL would end the name early for the system: "ok\0.txt" would write "ok".
  const std::string_view withNul("ok\0.txt", 7);
  EXPECT_THROW(U::CreateXmlDocumentInFolder("<a/>", false, withNul, folder), std::invalid_argument);
  EXPECT_THROW(U::CreateXmlDocumentInFolder(doc, false, withNul, folder), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(folder / "ok"));

  U::CreateXmlDocumentInFolder("<a/>", false, "Sub/Nested", folder);  // lower-cased, kept inside
  EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "nested.xml"));
  EXPECT_THROW(U::CreateXmlDocumentInFolder("<a/>", false, "missing/x", folder),
               std::runtime_error);
}

}  // namespace
