/*
 * Feeds small scripts, written inline as strings, to rc::ParseResourceScript and checks both what
 * it returns and how it refuses. Valid forms are checked by handing the compiled bytes to the
 * platform readers for dialogs, icons, cursors, accelerators and versions, so compiler and reader
 * are tested against one another. Refusals are tables of script, expected line and expected
 * message, run in a loop that wants an rc::RcFailure for each row. No file is opened: the callback
 * given to the parser supplies file contents from memory. The tests share no changing state and
 * can run in any order.
 */
#include "tools/rc/RcScript.h"

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "platform/dialogs/ControlStyles.h"
#include "platform/dialogs/template/DialogTemplate.h"
#include "platform/dialogs/Icon.h"
#include "platform/windows/Accelerators.h"
#include "platform/windows/Cursor.h"
#include "platform/version/block/VersionBlock.h"
#include "tools/png/PngFile.h"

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

// The script mixes CRLF and LF endings, a comment, an empty line, leading blanks and blanks after
// a file name, none of which may reach the results. 4294967295 is the largest number 32 bits hold;
// the next one up is among the refused lines below.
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
  // C++ and the script each undo one level of escapes: the script holds backslash x41, which the
  // reader turns into the letter A.
  EXPECT_EQ(r[0].bytes, "Tab\tq\"A");
  EXPECT_EQ(r[1].kind, "Bitmap");
  EXPECT_EQ(r[1].bytes, "AB");
  EXPECT_EQ(r[2].name, "IDD_X");
  EXPECT_EQ(r[2].bytes, "");
}

// Two rules show only in the rows. Numbers are compared by value, so 3 and 03 clash, though the
// message quotes the word as written; names are compared without case, so Logo and LOGO clash. The
// 60-character cut counts characters before escaping: PICTURE (7), the control byte (1), "[2J" (3)
// and 49 P make 60, even though the control byte prints as four characters.
TEST(RcScriptTest, BadLinesNameTheirLineAndReason) {
  const struct {
    std::string text;
    int line;
    std::string what;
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
      // A word a line quotes is cut at 60 characters and its control bytes escaped.
      {"PICTURE\x1b[2J" + std::string(1 << 20, 'P') + " 1 a.bin\n", 1,
       "unknown resource kind PICTURE\\x1B[2J" + std::string(49, 'P') + "..."},
      {"BITMAP a\x01" + std::string(100, 'b') + " a.bin\n", 1, "bad resource name a\\x01" + std::string(58, 'b') + "..."},
  };
  for (const auto& c : cases) {
    // One row holds a line of over a million characters, so the trace shows just the first 80.
    SCOPED_TRACE(c.text.substr(0, 80));
    try {
      Parse(c.text);
      // Reached only when the parser throws nothing. Without it a script wrongly accepted would
      // pass the test unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const rc::RcFailure& f) {
      EXPECT_EQ(f.line, c.line);
      EXPECT_EQ(f.what, c.what);
    }
  }
}

}  // namespace

namespace {

// Compiles the text form of a dialog and reads it back with the platform's template reader. The
// items must keep the order of the script lines, as the checks go by index.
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
  // The script has no STYLE line, so these are the styles a dialog gets by default.
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  ASSERT_EQ(t.items.size(), 5u);
  EXPECT_EQ(t.items[0].className, "Static");
  // An id of -1 must come back signed, not as 65535.
  EXPECT_EQ(t.items[0].id, -1);
  EXPECT_EQ(t.items[0].text, "&New User Name:");
  // Only AUTOHSCROLL stands in the script; the border, the tab stop and the rest come with
  // EDITTEXT itself.
  EXPECT_EQ(t.items[1].style, WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
  EXPECT_EQ(t.items[2].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // The combo box kind sits in the two low bits, where CBS_DROPDOWNLIST is 3, so the mask leaves
  // out the other styles.
  EXPECT_EQ(t.items[3].style & 3, CBS_DROPDOWNLIST);
  EXPECT_NE(t.items[3].style & WS_VSCROLL, 0u);
  EXPECT_EQ(t.items[4].className, "TopicDib");
  // A CONTROL line gets no styles of a known class, just child and visible, with the script's
  // number 0x4 added.
  EXPECT_EQ(t.items[4].style, WS_CHILD | WS_VISIBLE | 0x4u);
  // The string after END shows that the parser takes up normal lines again where the block stops.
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

// Pictures given as PNG files reach the program in the forms its readers take: each made one
// is read back by the program's own reader.
class RcPictureTest : public ::testing::Test {
 protected:
  // A 3 by 2 indexed picture: index 0 magenta (clear in icons and cursors), 1 black, 2 white.
  static std::string Indexed() {
    // Rows run from the top: 0 1 2, then 2 1 0. As the rows differ, a picture stored upside down
    // is noticed.
    const std::vector<BYTE> pixels = {0, 1, 2, 2, 1, 0};
    const std::vector<XPcxRgb> palette = {{255, 0, 255}, {0, 0, 0}, {255, 255, 255}};
    const std::vector<BYTE> png = tools::EncodeIndexedPng(pixels, 3, 2, palette);
    return std::string(png.begin(), png.end());
  }
  // The same as RGBA, its first and last pixels transparent.
  static std::string Rgba() {
    std::vector<BYTE> rgba;
    // Laid out like the indexed picture: clear, black, white, then white, black, clear. The
    // colours are partly off pure black and white, and the last pixel has alpha 10 rather than 0,
    // so the tests also cover the rounding of colours and of faint alpha.
    const BYTE px[6][4] = {{9, 9, 9, 0}, {0, 0, 0, 255}, {250, 250, 250, 255}, {240, 240, 240, 255}, {10, 20, 30, 255}, {1, 2, 3, 10}};
    for (const auto& p : px) rgba.insert(rgba.end(), p, p + 4);
    const std::vector<BYTE> png = tools::EncodeRgbaPng(rgba, 3, 2);
    return std::string(png.begin(), png.end());
  }
  // Gives the same bytes for whatever file the script names, so the names matter only to the
  // parser and its messages.
  static std::vector<rc::RcResource> ParseWith(const std::string& text, const std::string& png) {
    return rc::ParseResourceScript(text, [&](const std::string&) { return png; });
  }
};

TEST_F(RcPictureTest, AnIndexedBitmapBecomesTheEightBitFileTheDibsRead) {
  const auto r = ParseWith("BITMAP 1016 art/tile.png\n", Indexed());
  ASSERT_EQ(r.size(), 1u);
  CDibG dib;
  CPalId palette;
  dib.LoadBitmapBytes(reinterpret_cast<const BYTE*>(r[0].bytes.data()), r[0].bytes.size(), palette);
  ASSERT_EQ(dib.GetWidth(), 3);
  ASSERT_EQ(dib.GetHeight(), 2);
  // Top row first, as in the PNG. Bitmap files usually store the bottom row first, so a missed
  // flip would show up here as 2 1 0 in row 0.
  const BYTE want[2][3] = {{0, 1, 2}, {2, 1, 0}};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) EXPECT_EQ(dib.GetPixelXY(x, y), want[y][x]) << x << "," << y;
  // The file's colour table (blue, green, red, spare after the two headers) holds the PNG's.
  const std::string& b = r[0].bytes;
  // File header 14, info header 40 and a full table of 256 colours at 4 bytes each (1024),
  // although the PNG names just three colours.
  ASSERT_GE(b.size(), 14u + 40u + 1024u);
  // The length 12 is given because the bytes hold zeros; without it the string would end after the
  // first FF.
  EXPECT_EQ(b.substr(14 + 40, 12), std::string("\xFF\x00\xFF\x00\x00\x00\x00\x00\xFF\xFF\xFF\x00", 12));
}

TEST_F(RcPictureTest, IconsKeepTheirTransparentPixelsMagenta) {
  for (const std::string& png : {Indexed(), Rgba()}) {
    const auto r = ParseWith("ICON 128 art/icon.png\n", png);
    const platform::IconImage icon = platform::ReadIconBitmap(r[0].bytes);
    ASSERT_EQ(icon.width, 3);
    ASSERT_EQ(icon.height, 2);
    // Pixels 0 and 5 are clear for both sources: by the magenta of index 0 in one, by alpha 0 and
    // 10 in the other.
    EXPECT_EQ(icon.opaque, (std::vector<bool>{false, true, true, true, true, false}));
    EXPECT_EQ(icon.pixels[1], RGB(0, 0, 0));
  }
}

TEST_F(RcPictureTest, CursorsBecomeMonochromeCursorFilesWithTheirHotSpot) {
  for (const std::string& png : {Indexed(), Rgba()}) {
    const auto r = ParseWith("CURSOR 5000 HOTSPOT 2 1 art/pointer.png\n", png);
    const auto image = platform::ReadCursorFile(reinterpret_cast<const BYTE*>(r[0].bytes.data()), r[0].bytes.size());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->hotX, 2);
    EXPECT_EQ(image->hotY, 1);
    // Rows of 16 bits, top first: clear = AND 1, black = 0 0, white = AND 0 XOR 1.
    EXPECT_EQ(image->andMask, (std::vector<BYTE>{0x80, 0, 0x20, 0}));
    // Worked for the top row, clear, black, white: the AND bits are 1 0 0 (0x80) and the XOR bits
    // 0 0 1 (0x20). The bottom row is the reverse, so the two values change places. The second
    // byte of a row is padding, as 3 pixels fill only part of 16 bits.
    EXPECT_EQ(image->xorMask, (std::vector<BYTE>{0x20, 0, 0x80, 0}));
  }
  // Without HOTSPOT the hot spot is the top left corner; one outside the picture is refused.
  const auto plain = ParseWith("CURSOR 1 a.png\n", Indexed());
  EXPECT_EQ(platform::ReadCursorFile(reinterpret_cast<const BYTE*>(plain[0].bytes.data()), plain[0].bytes.size())->hotX, 0);
  try {
    // The picture is 3 wide, so x may be 0 to 2 and 3 is the first value outside.
    ParseWith("CURSOR 1 HOTSPOT 3 0 a.png\n", Indexed());
    ADD_FAILURE() << "parsed";
  } catch (const rc::RcFailure& f) {
    EXPECT_EQ(f.what, "a.png: the hot spot lies outside the cursor");
  }
}

TEST_F(RcPictureTest, PicturesThatAreNotPngFilesAreKeptAndBadOnesRefused) {
  // These bytes don't begin with the PNG signature and must come through unchanged, without a
  // check that they form a real bitmap.
  EXPECT_EQ(ParseWith("BITMAP 1 a.bmp\n", "BM-as-is")[0].bytes, "BM-as-is");
  const struct {
    const char* text;
    std::string png;
    // Null where the exact wording isn't fixed; the message then only has to name the file.
    const char* what;
  } cases[] = {
      {"BITMAP 1 a.png\n", Rgba(), "a.png: a bitmap must be an indexed PNG (at most 256 colours)"},
      {"BITMAP 1 a.png\n", std::string("\x89PNG\r\n\x1a\n", 8) + "cut", nullptr},
      {"CURSOR 1 HOTSPOT 1 a.png\n", Indexed(), "HOTSPOT needs two numbers of 0 to 255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseWith(c.text, c.png);
      ADD_FAILURE() << "parsed";
    } catch (const rc::RcFailure& f) {
      EXPECT_EQ(f.line, 1);
      if (c.what) EXPECT_EQ(f.what, c.what);
      else EXPECT_NE(f.what.find("a.png"), std::string::npos) << f.what;
    }
  }
}

// Covers the loose syntax, with commas or blanks between the fields and a comment inside the
// block, and the fixed record layout of 8 bytes a key, hence 32 bytes for four keys.
TEST(RcScriptTest, AcceleratorsBecomeTheSystemsTable) {
  const auto r = Parse(
      "ACCELERATORS 1000 BEGIN\n"
      "  # the adult dialog\n"
      "  \"a\", 5025, VIRTKEY, CONTROL, ALT\n"
      "  \"A\" 5025 VIRTKEY CONTROL SHIFT\n"
      "  112 7 VIRTKEY\n"
      "  \"q\" 9 ALT\n"
      "END\n");
  ASSERT_EQ(r.size(), 1u);
  ASSERT_EQ(r[0].bytes.size(), 32u);
  const auto table = platform::ReadAcceleratorTable(reinterpret_cast<const BYTE*>(r[0].bytes.data()), r[0].bytes.size());
  ASSERT_EQ(table.entries.size(), 4u);
  EXPECT_EQ(table.entries[0].fVirt, FVIRTKEY | FCONTROL | FALT);
  // With VIRTKEY a letter stands for a key, whose code is the capital, so "a" is stored as 'A'.
  // The last entry has no VIRTKEY and keeps its small 'q'.
  EXPECT_EQ(table.entries[0].key, 'A');
  EXPECT_EQ(table.entries[0].cmd, 5025);
  EXPECT_EQ(table.entries[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(table.entries[2].key, 112);
  EXPECT_EQ(table.entries[3].fVirt, FALT);
  EXPECT_EQ(table.entries[3].key, 'q');
  // Byte 24 is the flags byte of the fourth record (3 * 8), where 0x80 marks the end of the table.
  EXPECT_EQ(static_cast<unsigned char>(r[0].bytes[24]) & 0x80, 0x80);  // the last record says so

  // A table without END or without keys is reported at its BEGIN line, other faults at their own
  // line. 70000 is refused because a command has to fit 16 bits.
  const struct {
    const char* text;
    int line;
    const char* what;
  } cases[] = {
      {"ACCELERATORS 1 BEGIN\n\"A\" 1\n", 1, "the accelerators have no END"},
      {"ACCELERATORS 1 BEGIN\nEND\n", 1, "the accelerators name no key"},
      {"ACCELERATORS 1 BEGIN\n\"AB\" 1\nEND\n", 2, "an accelerator's key is one character"},
      {"ACCELERATORS 1 BEGIN\nKEY 1\nEND\n", 2, "an accelerator needs a key: a character in double quotes or a key code"},
      {"ACCELERATORS 1 BEGIN\n\"A\" 70000\nEND\n", 2, "an accelerator needs a command number"},
      {"ACCELERATORS 1 BEGIN\n\"A\" 1 HYPER\nEND\n", 2, "unknown accelerator option HYPER"},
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

namespace {

// The version form becomes the version block the version service reads.
TEST(RcScriptTest, TheVersionFormCompilesToAVersionBlock) {
  const auto r = Parse(
      "VERSION 1 BEGIN\n"
      "  FILEVERSION 1,2,0,7   # the file's\n"
      "  FILETYPE DLL\n"
      "  TRANSLATION 0x0407 1252\n"
      "  VALUE \"CompanyName\" \"Orvane\"\n"
      "  VALUE \"FileVersion\" \"1.02\"\n"
      "END\n");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, "Version");
  const platform::VersionResource v = platform::ReadVersionBlock(r[0].bytes);
  // Two 16-bit parts share a DWORD, the first in the high half: 1,2 gives 0x00010002 and 0,7 gives
  // 0x00000007.
  EXPECT_EQ(v.fixed.dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(v.fixed.dwFileVersionLS, 0x00000007u);
  EXPECT_EQ(v.fixed.dwProductVersionMS, 0x00010002u);  // the file's when not given
  EXPECT_EQ(v.fixed.dwFileType, VFT_DLL);
  EXPECT_EQ(v.language, 0x0407);
  EXPECT_EQ(v.codePage, 1252);
  EXPECT_EQ(v.strings, (std::vector<std::pair<std::string, std::string>>{{"CompanyName", "Orvane"}, {"FileVersion", "1.02"}}));
  // The path names the string table by language and code page in hex: 0x0407, and 1252, which is
  // 0x04E4. A change to the TRANSLATION line needs a change here too.
  EXPECT_TRUE(platform::FindVersionValue(r[0].bytes, "\\StringFileInfo\\040704E4\\FileVersion"));
}

TEST(RcScriptTest, BadVersionLinesNameTheirLineAndReason) {
  const struct {
    const char* text;
    int line;
    const char* what;
  } cases[] = {
      {"VERSION 1\n", 1, "a version is written as VERSION id BEGIN"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,0,0,0\n", 1, "the version has no END"},
      {"VERSION 1 BEGIN\n FILETYPE APP\nEND\n", 1, "the version has no FILEVERSION"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,2,3\nEND\n", 2, "a version is four numbers"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,2,3,70000\nEND\n", 2, "bad version number 70000"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,0,0,0\n FILETYPE GAME\nEND\n", 3, "bad file type GAME"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,0,0,0\n VALUE \"A\" B\nEND\n", 3,
       "VALUE takes a name and a text, each in double quotes"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,0,0,0\n VALUE \"A\" \"1\"\n VALUE \"A\" \"2\"\nEND\n", 4,
       "the value A is given twice"},
      {"VERSION 1 BEGIN\n FILEVERSION 1,0,0,0\n DATE today\nEND\n", 3, "unknown version line DATE"},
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
