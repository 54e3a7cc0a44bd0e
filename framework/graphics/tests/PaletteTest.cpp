#include "framework/graphics/CPalId.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::array<XPaletteEntry, 256> Entries(const CPalId& p) {
  std::array<XPaletteEntry, 256> e{};
  EXPECT_EQ(p.GetEntries(0, 256, e.data()), 256u);
  return e;
}

class PaletteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("nebrix-palette-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  XString Write(const char* name, const std::vector<BYTE>& bytes) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  std::filesystem::path dir_;
};

// A BMP file of an 8-bit picture whose colour entry i is (blue i, green 2i, red 255 - i).
std::vector<BYTE> Bmp() {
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
  b.push_back(0x0C);
  for (int i = 0; i < 256; ++i) b.insert(b.end(), {BYTE(255 - i), BYTE(2 * i), BYTE(i)});
  return b;
}

}  // namespace

TEST(Palette, TheThreeLayoutsGiveTheSamePalette) {
  BYTE rgb[256 * 3];
  XColorQuad quads[256];
  XRGB triples[256];
  for (int i = 0; i < 256; ++i) {
    BYTE r = BYTE(i), g = BYTE(i * 7), b = BYTE(255 - i);
    rgb[3 * i] = r;
    rgb[3 * i + 1] = g;
    rgb[3 * i + 2] = b;
    quads[i] = {b, g, r, 0x55};
    triples[i] = XRGB(b, g, r);
  }
  CPalId a, b, c;
  a.CreateRGB(rgb);
  b.CreateQuads(quads);
  c.CreateTriples(triples);
  EXPECT_EQ(Entries(a), Entries(b));
  EXPECT_EQ(Entries(a), Entries(c));
  EXPECT_EQ(Entries(a)[100], (XPaletteEntry{100, BYTE(700), 155, 0}));
  XColorQuad out[256];
  a.GetQuads(out);
  EXPECT_EQ(out[100], (XColorQuad{155, BYTE(700), 100, 0})) << "the spare byte comes back 0";
}

TEST(Palette, WithoutAPaletteNothingIsTouched) {
  CPalId p;
  EXPECT_FALSE(p.IsValid());
  XColorQuad out[256];
  for (XColorQuad& q : out) q = {1, 2, 3, 4};
  p.GetQuads(out);
  EXPECT_EQ(out[255], (XColorQuad{1, 2, 3, 4}));
  p.CreateFromFile("no such file", 3);  // other kinds do nothing
  EXPECT_FALSE(p.IsValid());
  XColorQuad black[256] = {};
  p.CreateQuads(black);
  EXPECT_TRUE(p.IsReady());
  EXPECT_EQ(Entries(p)[128], XPaletteEntry{});
  p.Delete();
  EXPECT_FALSE(p.HasPalette());
}

TEST_F(PaletteFiles, BmpAndPcxPalettesAreRead) {
  CPalId bmp, pcx;
  bmp.Load(Write("a.bmp", Bmp()), 1);
  pcx.CreateFromFile(Write("a.pcx", Pcx()), 2);
  ASSERT_TRUE(bmp.IsValid());
  ASSERT_TRUE(pcx.IsValid());
  EXPECT_EQ(Entries(bmp), Entries(pcx));
  EXPECT_EQ(Entries(bmp)[3], (XPaletteEntry{252, 6, 3, 0}));
}

TEST_F(PaletteFiles, BadPaletteFilesThrowResourceExceptions) {
  std::vector<BYTE> shortBmp = Bmp();
  shortBmp.resize(54 + 1023);
  std::vector<BYTE> notBmp = Bmp();
  notBmp[0] = 'X';
  std::vector<BYTE> deepBmp = Bmp();
  deepBmp[28] = 24;
  std::vector<BYTE> noMarker = Pcx();
  noMarker[noMarker.size() - 769] = 0;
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
    EXPECT_THROW(p.CreateFromFile(Write(c.name, c.bytes), c.kind), CResourceException) << c.name;
    EXPECT_FALSE(p.IsValid()) << c.name;
  }
  CPalId p;
  EXPECT_THROW(p.ReadBmpPalette((dir_ / "missing.bmp").string()), CResourceException);
  EXPECT_THROW(p.ReadPcxPalette((dir_ / "missing.pcx").string()), CResourceException);
}
