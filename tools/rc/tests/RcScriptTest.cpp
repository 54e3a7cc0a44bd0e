#include "tools/rc/RcScript.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::vector<rc::RcResource> Parse(const std::string& text) {
  const std::map<std::string, std::string> files = {{"a.bin", "AB"}, {"dir/b.dlg", ""}};
  return rc::ParseResourceScript(text, [&](const std::string& file) {
    auto it = files.find(file);
    if (it == files.end()) throw rc::RcFailure{0, "cannot read " + file};
    return it->second;
  });
}

TEST(RcScriptTest, ReadsStringsAndFilesInOrder) {
  const auto r = Parse(
      "# comment\r\n"
      "\n"
      "STRING 4294967295 \"Tab\\tq\\\"\\x41\"\r\n"
      "  BITMAP 100 a.bin  \n"
      "DIALOG IDD_X dir/b.dlg\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].kind, "String");
  EXPECT_EQ(r[0].id, 4294967295ul);
  EXPECT_EQ(r[0].bytes, "Tab\tq\"A");
  EXPECT_EQ(r[1].kind, "Bitmap");
  EXPECT_EQ(r[1].bytes, "AB");
  EXPECT_EQ(r[2].name, "IDD_X");
  EXPECT_EQ(r[2].bytes, "");
}

TEST(RcScriptTest, BadLinesNameTheirLineAndReason) {
  const struct {
    const char* text;
    int line;
    const char* what;
  } cases[] = {
      {"STRING 1 \"open\n", 1, "unterminated string"},
      {"\nSTRING 1 \"a\\\"\n", 2, "unterminated string"},
      {"STRING 1 \"a\\", 1, "unterminated string"},
      {"STRING 1 \"\\x0\"\n", 1, "bad \\x escape"},
      {"STRING 1 \"\\x00\"\n", 1, "bad \\x escape"},
      {"STRING 1 \"\\q\"\n", 1, "unknown escape"},
      {"STRING 1 \"a\" more\n", 1, "unexpected text after the resource"},
      {"STRING 4294967296 \"a\"\n", 1, "bad resource number 4294967296"},
      {"STRING 99999999999 \"a\"\n", 1, "bad resource number 99999999999"},
      {"STRING 1x \"a\"\n", 1, "bad resource number 1x"},
      {"STRING name \"a\"\n", 1, "strings are numbered"},
      {"BITMAP a-b a.bin\n", 1, "bad resource name a-b"},
      {"BITMAP 1 a.bin\nBITMAP 1 a.bin\n", 2, "resource BITMAP 1 given twice"},
      {"BITMAP 1\n", 1, "missing file name"},
      {"BITMAP\n", 1, "missing resource id"},
      {"PICTURE 1 a.bin\n", 1, "unknown resource kind PICTURE"},
      {"ICON 1 gone.ico\n", 1, "cannot read gone.ico"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const rc::RcFailure& f) {
      EXPECT_EQ(f.line, c.line);
      EXPECT_EQ(f.what, c.what);
    }
  }
}

}  // namespace
