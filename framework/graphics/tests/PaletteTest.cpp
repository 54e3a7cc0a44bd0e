/*
 * Builds 256-entry palettes from raw colours, the system palette and BMP or PCX files, then reads
 * the entries back and compares them. The kind of display decides the result: a true-colour
 * display keeps each given colour, while a palette display keeps its static colours in entries 0
 * to 9 and 246 to 255 and marks the middle ones reserved. ScreenScope therefore has to be set up
 * before a palette is built. Helpers turn palettes and the system palette into arrays of one type,
 * so whole palettes can be compared at once.
 */
#include "framework/graphics/CPalId.h"
#include "framework/graphics/tests/ScreenScope.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/base/Exceptions.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A palette that returns fewer than 256 entries fails the calling test here; the array starts
// zeroed, so the comparison that follows still works on defined values.
std::array<XPaletteEntry, 256> Entries(const CPalId& p) {
  std::array<XPaletteEntry, 256> e{};
  EXPECT_EQ(p.GetEntries(0, 256, e.data()), 256u);
  return e;
}

std::array<XPaletteEntry, 256> SystemEntries() {
  std::array<PALETTEENTRY, 256> sys;
  GetSystemPaletteEntries(nullptr, 0, 256, sys.data());
  std::array<XPaletteEntry, 256> out;
  // The flags are set to 0, so a comparison with these entries also demands that the palette's own
  // entry carries no flag.
  for (int i = 0; i < 256; ++i) out[std::size_t(i)] = {sys[std::size_t(i)].peRed, sys[std::size_t(i)].peGreen, sys[std::size_t(i)].peBlue, 0};
  return out;
}

// The colour of entry i in the test layouts.
XPaletteEntry Colour(int i) { return {BYTE(i), BYTE(i * 7), BYTE(255 - i), 0}; }

// The same 256 colours in the three layouts, built into three palettes.
void BuildAllThree(CPalId& a, CPalId& b, CPalId& c) {
  BYTE rgb[256 * 3];
  XColorQuad quads[256];
  XRGB triples[256];
  for (int i = 0; i < 256; ++i) {
    XPaletteEntry e = Colour(i);
    rgb[3 * i] = e.red;
    rgb[3 * i + 1] = e.green;
    rgb[3 * i + 2] = e.blue;
    // The quad and the triple take blue first, unlike the byte array, which takes red first. The
    // spare byte is filled with 0x55 so that a palette which let it through, for example into the
    // flags, would differ from the other two.
    quads[i] = {e.blue, e.green, e.red, 0x55};
    triples[i] = XRGB(e.blue, e.green, e.red);
  }
  a.CreateRGB(rgb);
  b.CreateQuads(quads);
  c.CreateTriples(triples);
}

}  // namespace

TEST(Palette, OnATrueColourDisplayEveryEntryKeepsItsColour) {
  ScreenScope screen(false);
  // Taken before the palettes are built, to show that building them leaves the system palette as
  // it was.
  const auto systemBefore = SystemEntries();
  CPalId a, b, c;
  BuildAllThree(a, b, c);
  EXPECT_EQ(Entries(a), Entries(b));
  EXPECT_EQ(Entries(a), Entries(c));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Entries(a)[std::size_t(i)], Colour(i)) << i;
  EXPECT_EQ(SystemEntries(), systemBefore) << "the system palette is not touched";
  XColorQuad out[256];
  a.GetQuads(out);
  // Entry 100 is red 100, green 700 mod 256 = 188 and blue 255 - 100 = 155, listed here blue
  // first.
  EXPECT_EQ(out[100], (XColorQuad{155, BYTE(700), 100, 0})) << "the spare byte comes back 0";
}

TEST(Palette, OnAPaletteDisplayTheEndsAreTheStaticColours) {
  ScreenScope screen(true);
  const auto sys = SystemEntries();
  CPalId a, b, c;
  BuildAllThree(a, b, c);
  EXPECT_EQ(Entries(a), Entries(b));
  EXPECT_EQ(Entries(a), Entries(c));
  const auto e = Entries(a);
  for (int i = 0; i < 256; ++i) {
    // Ten entries at each end come from the system palette with flags 0, whatever colours were
    // passed in; entries 10 to 245 keep theirs and gain the reserved flag.
    if (i < 10 || i > 245) {
      EXPECT_EQ(e[std::size_t(i)], sys[std::size_t(i)]) << i;
    } else {
      XPaletteEntry want = Colour(i);
      want.flags = kPcReserved;
      EXPECT_EQ(e[std::size_t(i)], want) << i;
    }
  }
  // Realised, the palette maps one to one onto the device palette.
  HDC dc = CreateScreenDC();
  SelectPalette(dc, a.GetSafeHandle(), FALSE);
  RealizePalette(dc);
  // Entry i must land on device entry i, so that pixel values can be used as device indices
  // without translation.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(a.GetSafeHandle()->ToDevice(i), i) << i;
  DeleteDC(dc);
}

TEST(Palette, AnAllBlackPaletteBlanksTheMiddleEntries) {
  ScreenScope screen(true);
  XColorQuad black[256] = {};
  CPalId p;
  p.CreateQuads(black);
  const auto e = Entries(p);
  for (int i = 10; i <= 245; ++i) EXPECT_EQ(e[std::size_t(i)], (XPaletteEntry{0, 0, 0, kPcReserved}));
  // The last entry is a static colour, so it stays white although black was passed for it.
  EXPECT_EQ(e[255], (XPaletteEntry{255, 255, 255, 0}));
}

TEST(Palette, FromTheSystemPalette) {
  ScreenScope screen(false);
  CPalId p;
  p.CreateSystem();
  EXPECT_EQ(Entries(p), SystemEntries());
}

// The application palette's road: the first colours create the palette around the static
// colours, later ones animate only the reserved entries they reach, on the display at once.
TEST(Palette, NewReservedColoursCreateThePaletteThenAnimateTheEntriesTheyReach) {
  ScreenScope screen(true);
  const auto sys = SystemEntries();
  // Entry i receives Colour(i + shift), so a shifted set differs from the first one in each entry
  // and shows which entries were replaced.
  auto colours = [](int shift) {
    std::array<RGBQUAD, 256> c{};
    for (int i = 0; i < 256; ++i) {
      const XPaletteEntry e = Colour(i + shift);
      c[std::size_t(i)] = RGBQUAD{e.blue, e.green, e.red, 0};
    }
    return c;
  };
  auto reserved = [](int i) {
    XPaletteEntry e = Colour(i);
    e.flags = kPcReserved;
    return e;
  };
  CPalId p;
  const auto first = colours(0);
  // The first call has no palette to animate and needs no device context; it returns true because
  // it made one. Later calls return false.
  EXPECT_TRUE(p.LoadReservedColors(first.data(), 256, nullptr)) << "made";
  HDC dc = CreateScreenDC();
  // The palette has to be selected and realised before the next load, or the animation would have
  // no device entries to change.
  SelectPalette(dc, p.GetSafeHandle(), FALSE);
  RealizePalette(dc);
  const auto later = colours(3);
  // A count of 100 reaches entries 0 to 99, of which the static 0 to 9 stay. Entry 99 thus takes
  // Colour(102), while entry 100 still has Colour(100).
  EXPECT_FALSE(p.LoadReservedColors(later.data(), 100, dc)) << "animated";
  const auto e = Entries(p);
  for (int i : {0, 9, 246, 255}) EXPECT_EQ(e[std::size_t(i)], sys[std::size_t(i)]) << i;
  for (int i : {10, 50, 99}) EXPECT_EQ(e[std::size_t(i)], reserved(i + 3)) << "reached: " << i;
  for (int i : {100, 245}) EXPECT_EQ(e[std::size_t(i)], reserved(i)) << "past the count: " << i;
  const auto device = SystemEntries();
  // Entry 50 was loaded with a shift of 3, so the display must show Colour(53): red 53, green 371
  // mod 256 = 115, blue 202.
  const XPaletteEntry want = Colour(53);
  EXPECT_EQ(device[50], (XPaletteEntry{want.red, want.green, want.blue, 0})) << "on the display at once";
  EXPECT_FALSE(p.LoadReservedColors(nullptr, 256, dc)) << "no colours change nothing";
  EXPECT_EQ(Entries(p), e);
  DeleteDC(dc);
}

TEST(Palette, WithoutAPaletteNothingIsTouched) {
  ScreenScope screen(false);
  CPalId p;
  EXPECT_FALSE(p.IsValid());
  XColorQuad out[256];
  // A recognisable pattern, so that any write by GetQuads would show; without a palette the buffer
  // must come back as it was.
  for (XColorQuad& q : out) q = {1, 2, 3, 4};
  p.GetQuads(out);
  EXPECT_EQ(out[255], (XColorQuad{1, 2, 3, 4}));
  XPaletteEntry e;
  EXPECT_EQ(p.GetEntries(0, 1, &e), 0u);
  // An unknown kind is ignored before the missing file matters, whereas kinds 1 and 2 throw for a
  // file they cannot read.
  p.CreateFromFile("no such file", 3);  // other kinds do nothing
  EXPECT_FALSE(p.IsValid());
  XColorQuad black[256] = {};
  p.CreateQuads(black);
  EXPECT_TRUE(p.IsReady());
  XColorQuad white[256];
  for (XColorQuad& q : white) q = {255, 255, 255, 0};
  p.CreateQuads(white);  // a second build replaces the first
  // No reserved flag is expected, since the display is a true-colour one.
  EXPECT_EQ(Entries(p)[128], (XPaletteEntry{255, 255, 255, 0}));
  p.Delete();
  EXPECT_FALSE(p.HasPalette());
}

namespace {

class PaletteFiles : public ::testing::Test {
 protected:
  // Puts the bytes on the test machine's file system and returns the path by which the palette
  // code can open them.
  XString Write(const char* name, const std::vector<BYTE>& bytes) {
    XString path = XString("C:\\ART\\") + name;
    machine_.WriteHostFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  platform::ScopedTestMachine machine_;
  ScreenScope screen_{false};
};

// A BMP file of an 8-bit picture whose colour entry i is (blue i, green 2i, red 255 - i).
std::vector<BYTE> Bmp() {
  // 54 bytes are the 14-byte file header plus the 40-byte info header, and the colour table
  // follows directly. The picture size and pixel offset stay 0, which reading the palette
  // tolerates.
  std::vector<BYTE> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  b[14] = 40;
  b[26] = 1;
  b[28] = 8;
  for (int i = 0; i < 256; ++i) b.insert(b.end(), {BYTE(i), BYTE(2 * i), BYTE(255 - i), 0});
  b.insert(b.end(), 16, 7);  // pixels
  return b;
}

// A PCX file with the same colours in its closing palette (red, green, blue).
std::vector<BYTE> Pcx() {
  std::vector<BYTE> b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  b.insert(b.end(), 40, 0xC1);
  // The marker byte precedes the 768 palette bytes that close the file, so it is found 769 bytes
  // from the end.
  b.push_back(0x0C);
  for (int i = 0; i < 256; ++i) b.insert(b.end(), {BYTE(255 - i), BYTE(2 * i), BYTE(i)});
  return b;
}

}  // namespace

TEST_F(PaletteFiles, BmpAndPcxPalettesAreRead) {
  CPalId bmp, pcx;
  bmp.Load(Write("a.bmp", Bmp()), 1);
  pcx.CreateFromFile(Write("a.pcx", Pcx()), 2);
  ASSERT_TRUE(bmp.IsValid());
  ASSERT_TRUE(pcx.IsValid());
  EXPECT_EQ(Entries(bmp), Entries(pcx));
  // Entry 3 is red 255 - 3, green 2 * 3 and blue 3 in both files, although BMP stores blue first
  // and PCX red first.
  EXPECT_EQ(Entries(bmp)[3], (XPaletteEntry{252, 6, 3, 0}));
}

TEST_F(PaletteFiles, BadPaletteFilesThrowResourceExceptions) {
  std::vector<BYTE> shortBmp = Bmp();
  // One byte short of the 1024 that a table of 256 four-byte entries takes.
  shortBmp.resize(54 + 1023);
  std::vector<BYTE> notBmp = Bmp();
  notBmp[0] = 'X';
  std::vector<BYTE> deepBmp = Bmp();
  deepBmp[28] = 24;
  std::vector<BYTE> noMarker = Pcx();
  noMarker[noMarker.size() - 769] = 0;
  // Starts with the right first byte but, at 700 bytes, is too short to hold the marker and the
  // palette.
  std::vector<BYTE> tinyPcx(700, 0x0A);
  std::vector<BYTE> notPcx = Pcx();
  notPcx[0] = 0;
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    int kind;
  } cases[] = {{"s.bmp", shortBmp, 1}, {"n.bmp", notBmp, 1},   {"d.bmp", deepBmp, 1},
               {"m.pcx", noMarker, 2}, {"t.pcx", tinyPcx, 2}, {"n.pcx", notPcx, 2},
               {"e.bmp", {}, 1},       {"e.pcx", {}, 2}};
  for (const Case& c : cases) {
    CPalId p;
    // A failed read has to throw and also leave the object without a palette.
    EXPECT_THROW(p.CreateFromFile(Write(c.name, c.bytes), c.kind), CResourceException) << c.name;
    EXPECT_FALSE(p.IsValid()) << c.name;
  }
  CPalId p;
  // The three paths are a missing file, a directory and a drive that does not exist on the test
  // machine.
  EXPECT_THROW(p.ReadBmpPalette("C:\\ART\\missing.bmp"), CResourceException);
  EXPECT_THROW(p.ReadPcxPalette("C:\\ART"), CResourceException);
  EXPECT_THROW(p.ReadPcxPalette("Q:\\a.pcx"), CResourceException);
}
