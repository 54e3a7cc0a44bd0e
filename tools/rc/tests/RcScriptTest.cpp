#include "tools/rc/RcScript.h"

#include "platform/dialogs/ControlStyles.h"
#include "platform/dialogs/DialogTemplate.h"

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
      {"STRING 3 \"a\"\nSTRING 03 \"b\"\n", 2, "resource STRING 03 given twice"},
      {"BITMAP Logo a.bin\nBITMAP LOGO a.bin\n", 2, "resource BITMAP LOGO given twice"},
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

namespace {

TEST(RcScriptTest, TheDialogFormCompilesToTheStoredTemplate) {
  const auto r = Parse(
      "DIALOG 108 BEGIN\n"
      "  CAPTION \"Add User\"\n"
      "  SIZE 162 47\n"
      "  FONT 8 \"MS Sans Serif\"\n"
      "  LTEXT -1 7 7 55 8 \"&New User Name:\"\n"
      "  EDITTEXT 1005 7 17 90 14 AUTOHSCROLL\n"
      "  DEFPUSHBUTTON 1 105 9 50 14 \"&OK\"\n"
      "  COMBOBOX 1000 152 7 84 80 DROPDOWNLIST VSCROLL\n"
      "  CONTROL 1016 0 0 10 10 \"\" CLASS \"TopicDib\" 0x4\n"
      "END\n"
      "STRING 1 \"after\"\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, "Dialog");
  const platform::DialogTemplate t = platform::ReadDialogTemplate(r[0].bytes);
  EXPECT_EQ(t.caption, "Add User");
  EXPECT_EQ(t.cx, 162);
  EXPECT_EQ(t.cy, 47);
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  ASSERT_EQ(t.items.size(), 5u);
  EXPECT_EQ(t.items[0].className, "Static");
  EXPECT_EQ(t.items[0].id, -1);
  EXPECT_EQ(t.items[0].text, "&New User Name:");
  EXPECT_EQ(t.items[1].style, WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
  EXPECT_EQ(t.items[2].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(t.items[3].style & 3, CBS_DROPDOWNLIST);
  EXPECT_NE(t.items[3].style & WS_VSCROLL, 0u);
  EXPECT_EQ(t.items[4].className, "TopicDib");
  EXPECT_EQ(t.items[4].style, WS_CHILD | WS_VISIBLE | 0x4u);
  EXPECT_EQ(r[1].bytes, "after");
}

TEST(RcScriptTest, BadDialogLinesNameTheirLineAndReason) {
  const struct {
    const char* text;
    int line;
    const char* what;
  } cases[] = {
      {"DIALOG 1 BEGIN\n  SIZE 10 10\n", 1, "the dialog has no END"},
      {"DIALOG 1 BEGIN\nEND\n", 1, "the dialog has no SIZE"},
      {"DIALOG 1 BEGIN\n SIZE 10 10\n PUSHBUTTON 1 0 0 10\nEND\n", 3, "a control needs an id, x, y, width and height"},
      {"DIALOG 1 BEGIN\n SIZE 10 10\n EDITTEXT 1 0 0 10 10 SORT\nEND\n", 3, "unknown style SORT for a Edit"},
      {"DIALOG 1 BEGIN\n SIZE 10 10\n STYLE POPUP WOBBLY\nEND\n", 3, "unknown dialog style WOBBLY"},
      {"DIALOG 1 BEGIN\n SIZE 10 10\n WIDGET 1 0 0 1 1\nEND\n", 3, "unknown dialog line WIDGET"},
      {"DIALOG 1 BEGIN\n SIZE 10 10\n CONTROL 1 0 0 1 1\nEND\n", 3, "CONTROL needs CLASS \"name\""},
      {"DIALOG 1 BEGIN\n SIZE 10 10\n FONT 0 \"x\"\nEND\n", 3, "bad point size 0"},
      {"DIALOG 1 BEGIN\n SIZE 40000 10\nEND\n", 1, "a place or size does not fit 16 bits: 40000"},
      {"DIALOG 1 BEGIN extra\nEND\n", 1, "unexpected text after BEGIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const rc::RcFailure& f) {
      EXPECT_EQ(f.line, c.line);
      EXPECT_EQ(f.what, c.what);
    }
  }
}

}  // namespace
