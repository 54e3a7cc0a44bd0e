/*
 * Tests colour handling from the multiplier settings through the 'PAL ' reader to the XColors
 * table with its stamps and comparison. Pal builds resource bytes and Settings supplies setting
 * texts, so no fetcher or stored preference is involved. XColorQuad lists blue first, which
 * matters when reading the literals: {240, 200, 100, 0} is red 100, green 200, blue 240. The
 * initialiser source is shared by the whole process, so the test that installs one also removes
 * it.
 */
#include "framework/resources/XColors.h"
#include "framework/resources/XColorsInitter.h"
#include "framework/formats/XPalFormat.h"
#include "framework/resources/XColorSettings.h"

#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Screen.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A 'PAL ' resource of the given layout whose entries are written in the layout's byte order.
std::vector<BYTE> Pal(int layout, const std::vector<XColorQuad>& colours, int statedCount = -1) {
  // A statedCount of 0 or more goes into the header in place of the real number of colours, which
  // lets a test build a header that claims too much.
  const int n = statedCount < 0 ? int(colours.size()) : statedCount;
  std::vector<BYTE> d(kPalHeaderSize, 0xEE);
  d[4] = BYTE(n & 0xFF);
  d[5] = BYTE(n >> 8);
  d[6] = BYTE(layout & 0xFF);
  d[7] = BYTE(layout >> 8);
  for (const XColorQuad& c : colours) {
    // Layouts 1 and 2 store red first, the others blue first; 2 and 4 take a fourth byte per
    // entry.
    if (layout == 1 || layout == 2) d.insert(d.end(), {c.red, c.green, c.blue});
    else d.insert(d.end(), {c.blue, c.green, c.red});
    if (layout == 2 || layout == 4) d.push_back(0x77);
  }
  return d;
}

// A key missing from the map reads as an empty text, which leads to the default multiplier, while
// a stored nullopt stands for a failed read. The map is captured by copy, so the reader may
// outlive the argument.
XColorSettingReader Settings(std::map<UINT, std::optional<XString>> values) {
  return [values](UINT section, UINT key) -> std::optional<XString> {
    EXPECT_EQ(section, kSpecialSectionId);
    auto it = values.find(key);
    return it == values.end() ? std::optional<XString>(XString()) : it->second;
  };
}

const XColorMultipliers kOne{1.0f, 1.0f, 1.0f};

}  // namespace

TEST(ColourMultipliers, DefaultsGiveTheSinglePrecisionResult) {
  XColorMultipliers m = ReadColorMultipliers(Settings({}));
  EXPECT_EQ(m.red, 1.15f);
  // This is why 100 becomes 114: the product is just short of 115 and is cut. Rounding the product
  // to single precision first would give 115, so it has to be formed with more precision. In the
  // same way 200 gives 229, not 230.
  EXPECT_LT(double(m.red), 1.15);  // the nearest single lies below 1.15
  // (100, 200, 240) becomes (114, 229, 255).
  XColorQuad out[256];
  std::vector<BYTE> pal = Pal(1, {XColorQuad{240, 200, 100, 0}});
  ASSERT_EQ(ReadPalColors(pal.data(), pal.size(), m, out), 1);
  EXPECT_EQ(out[0].red, 114);
  EXPECT_EQ(out[0].green, 229);
  EXPECT_EQ(out[0].blue, 255);
}

// Settings are read in the order red, green, blue and limited to 0.1 through 5.0, so "0" rises to
// 0.1 and "9" drops to 5.0. Channels read before a stop keep their values: a bad green leaves red
// at 1.15.
TEST(ColourMultipliers, ClampingAndStoppingRules) {
  struct Case {
    std::map<UINT, std::optional<XString>> settings;
    XColorMultipliers want;
  } cases[] = {
      {{{kRedMultiplierKeyId, "0"}, {kGreenMultiplierKeyId, "9"}, {kBlueMultiplierKeyId, "2"}},
       {0.1f, 5.0f, 2.0f}},
      // A text that is not a number stops the reading: it and the later ones stay 1.0.
      {{{kGreenMultiplierKeyId, "bright"}}, {1.15f, 1.0f, 1.0f}},
      // A failed read stops the reading too.
      {{{kRedMultiplierKeyId, std::nullopt}}, {1.0f, 1.0f, 1.0f}},
      {{{kRedMultiplierKeyId, "NAN"}}, {0.1f, 1.15f, 1.15f}},  // "NAN" reads as 0
      {{{kRedMultiplierKeyId, "INF"}, {kGreenMultiplierKeyId, "-INF"}, {kBlueMultiplierKeyId, "1e300"}},
       {5.0f, 0.1f, 5.0f}},
      {{{kBlueMultiplierKeyId, " 1.5 "}}, {1.15f, 1.15f, 1.5f}},
      // Spellings of the C library that are no decimal text fail their conversion: "+NAN"
      // would otherwise pass as a not-a-number and saturate every colour.
      {{{kRedMultiplierKeyId, "+NAN"}}, {1.0f, 1.0f, 1.0f}},
      {{{kGreenMultiplierKeyId, "-nan"}}, {1.15f, 1.0f, 1.0f}},
      {{{kGreenMultiplierKeyId, "+inf"}}, {1.15f, 1.0f, 1.0f}},
      {{{kBlueMultiplierKeyId, "0x1p1"}}, {1.15f, 1.15f, 1.0f}},
  };
  for (const Case& c : cases) {
    XColorMultipliers m = ReadColorMultipliers(Settings(c.settings));
    EXPECT_EQ(m.red, c.want.red);
    EXPECT_EQ(m.green, c.want.green);
    EXPECT_EQ(m.blue, c.want.blue);
  }
}

TEST(ColourMultipliers, ProductIsCutTowardZeroAndCapped) {
  EXPECT_EQ(MultiplyChannel(200, 1.15f), 229);
  EXPECT_EQ(MultiplyChannel(240, 1.15f), 255);
  EXPECT_EQ(MultiplyChannel(255, 5.0f), 255);
  // The product 0.9 is cut to 0, not rounded up to 1.
  EXPECT_EQ(MultiplyChannel(9, 0.1f), 0);
  EXPECT_EQ(MultiplyChannel(0, 5.0f), 0);
}

TEST(PalFormat, TheFourLayoutsReadTheSameColours) {
  std::vector<XColorQuad> colours = {{1, 2, 3, 0}, {250, 128, 7, 0}, {0, 0, 255, 0}};
  for (int layout = 1; layout <= 4; ++layout) {
    std::vector<BYTE> pal = Pal(layout, colours);
    XColorQuad out[256];
    ASSERT_EQ(ReadPalColors(pal.data(), pal.size(), kOne, out), 3) << layout;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], colours[std::size_t(i)]) << layout << " " << i;
    EXPECT_EQ(out[3], XColorQuad{});
  }
}

TEST(PalFormat, WordsAreLittleEndianAndOtherLayoutsAreBlack) {
  std::vector<BYTE> pal = Pal(3, std::vector<XColorQuad>(300, XColorQuad{9, 9, 9, 0}));
  EXPECT_EQ(PalEntryCount(pal.data(), pal.size()), 300);  // 0x012C, low byte first
  XColorQuad out[256];
  // The header states 300 entries, but the output array has room for 256, so the result is the
  // number written rather than the number stated.
  EXPECT_EQ(ReadPalColors(pal.data(), pal.size(), kOne, out), 256);  // at most 256
  EXPECT_EQ(out[255], (XColorQuad{9, 9, 9, 0}));

  std::vector<BYTE> odd = Pal(3, {{9, 9, 9, 0}});
  odd[6] = 0;
  odd[7] = 3;  // 0x0300 is not layout 3
  // An unknown layout does not throw here: the reader still reports the one entry and makes it
  // black.
  EXPECT_EQ(ReadPalColors(odd.data(), odd.size(), kOne, out), 1);
  EXPECT_EQ(out[0], XColorQuad{});
}

TEST(PalFormat, ShortDataIsRefused) {
  std::vector<BYTE> pal = Pal(2, {{1, 2, 3, 0}, {4, 5, 6, 0}});
  XColorQuad out[256];
  // Layout 2 takes four bytes per entry, so one byte less cuts into the second entry.
  EXPECT_THROW(ReadPalColors(pal.data(), pal.size() - 1, kOne, out), CResourceException);
  EXPECT_THROW(ReadPalColors(pal.data(), 17, kOne, out), CResourceException);
  EXPECT_THROW(PalEntryCount(nullptr, 0), CResourceException);
  std::vector<BYTE> lying = Pal(1, {{1, 2, 3, 0}}, 5000);
  EXPECT_THROW(ReadPalColors(lying.data(), lying.size(), kOne, out), CResourceException);
}

// A stamp argument of 0 leaves the choice to the table: unchanged colours keep the old stamp,
// changed ones get a new one. Any other value is taken as given, even when the colours are the
// same.
TEST(XColorsTable, StampsFollowChanges) {
  XColorQuad e[4] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}};
  XColors t;
  EXPECT_EQ(t.GetCount(), 256);
  t.SetColors(e, 4, 0);
  EXPECT_EQ(t.GetCount(), 4);
  const DWORD s = t.GetStamp();
  t.SetColors(e, 4, 0);
  EXPECT_EQ(t.GetStamp(), s) << "the same entries and count keep the stamp";
  e[2].red = 99;
  t.SetColors(e, 4, 0);
  EXPECT_NE(t.GetStamp(), s);
  EXPECT_EQ(t.GetEntry(2).red, 99);
  t.SetColors(e, 4, 12345);
  EXPECT_EQ(t.GetStamp(), 12345u);
  EXPECT_EQ(t.SetStamp(0), 0u);
  EXPECT_EQ(t.GetStamp(), 12345u) << "0 leaves the stamp alone";
}

TEST(XColorsTable, CompareColorsOrderAndEquality) {
  XColorQuad e[256] = {};
  XColors a, b;
  a.SetColors(e, 256, 0);
  b.SetColors(e, 256, 0);
  EXPECT_NE(a.GetStamp(), b.GetStamp());
  EXPECT_EQ(CompareColors(a, b), 0) << "different stamps, equal colours";
  XColors shorter;
  // The count is compared as well: 236 black entries sort before 256 black ones.
  shorter.SetColors(e, 236, 0);
  EXPECT_EQ(CompareColors(shorter, a), -1);
  EXPECT_EQ(CompareColors(a, shorter), 1);
  // Entries compare as red * 65536 + green * 256 + blue: more red outweighs any blue.
  XColorQuad f[256] = {};
  f[7] = {255, 0, 0, 0};
  b.SetColors(f, 256, 0);
  // Red 1 weighs 65536 and the blue 255 in f weighs only 255, so a sorts after b.
  e[7] = {0, 0, 1, 0};
  a.SetColors(e, 256, 0);
  EXPECT_EQ(CompareColors(a, b), 1);
  EXPECT_EQ(CompareColors(b, a), -1);
  // The spare byte is ignored.
  f[7].spare = 9;
  XColors c;
  c.SetColors(f, 256, 0);
  EXPECT_EQ(CompareColors(b, c), 0);
}

// Matching stamps are no proof of matching colours once a stamp has been set from outside, so
// CompareColors must still tell such tables apart by their entries.
TEST(XColorsTable, GivenStampsNeverMakeDifferentColoursEqual) {
  XColorQuad e[256] = {};
  XColors a, b;
  a.SetColors(e, 256, 0);
  e[0].red = 1;
  b.SetColors(e, 256, 0);
  // One palette id reloaded under other multipliers: same stamp, other colours.
  a.SetStamp(690001);
  b.SetStamp(690001);
  EXPECT_NE(CompareColors(a, b), 0);
  // A resource id equal to a counter stamp of another table.
  XColors c;
  c.SetColors(e, 256, 0);
  XColors d;
  // The table d still holds the system palette while c holds the array's colours, and only the
  // stamp is made to agree.
  d.SetStamp(c.GetStamp());
  EXPECT_EQ(d.GetStamp(), c.GetStamp());
  EXPECT_NE(CompareColors(c, d), 0);
  // Equal colours under one id still compare equal.
  XColors g = b;
  EXPECT_EQ(CompareColors(g, b), 0);
}

TEST(XColorsTable, Luminance) {
  EXPECT_EQ(Luminance(XColorQuad{255, 255, 255, 0}), 255);
  EXPECT_EQ(Luminance(XColorQuad{0, 0, 0, 0}), 0);
  // The third field is red, which contributes 30 percent: 100 gives 30.
  EXPECT_EQ(Luminance(XColorQuad{0, 0, 100, 0}), 30);
  EXPECT_EQ(Luminance(XColorQuad{10, 10, 10, 7}), 10);
}

namespace {

// Supplies two fixed colours under stamp 4242, or throws from Init when told to fail. The static
// count of living objects lets a test see whether each initialiser was destroyed, also after a
// throw.
class FixedInitter : public XColorsInitter {
 public:
  explicit FixedInitter(bool fail) : fail_(fail) { ++alive; }
  ~FixedInitter() override { --alive; }
  int GetCount() override { return 2; }
  void Init(XColors& t) override {
    if (fail_) throw CResourceException();
    XColorQuad e[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    t.SetColors(e, 2, 4242);
  }
  static int alive;

 private:
  bool fail_;
};
int FixedInitter::alive = 0;

}  // namespace

TEST(XColorsTable, ByIdThroughTheInitialiserSource) {
  // Id 1 works, id 2 fails inside Init and any other id has no initialiser; both kinds of failure
  // must reach the caller as CResourceException.
  SetColorsInitterSource([](LONG id) -> std::unique_ptr<XColorsInitter> {
    if (id == 1) return std::make_unique<FixedInitter>(false);
    if (id == 2) return std::make_unique<FixedInitter>(true);
    return nullptr;
  });
  XColors t(1);
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetStamp(), 4242u);
  EXPECT_EQ(t.GetEntry(1).red, 6);
  EXPECT_THROW(XColors(2), CResourceException);
  EXPECT_THROW(XColors(3), CResourceException);
  // Zero here means the initialiser whose Init threw was destroyed too.
  EXPECT_EQ(FixedInitter::alive, 0);
  // Removing the source keeps this lambda out of later tests, and without it even id 1 throws.
  SetColorsInitterSource(nullptr);
  EXPECT_THROW(XColors(1), CResourceException);
}

TEST(XColorsTable, DefaultIsTheScreensSystemPalette) {
  platform::TheScreen().Reset();
  PALETTEENTRY sys[256];
  ASSERT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, sys), 256u);
  XColors t;
  EXPECT_EQ(t.GetCount(), 256);
  EXPECT_TRUE(t.HasCounterStamp());
  // PALETTEENTRY names red first and XColorQuad blue first, so the expected value lists the
  // channels in reverse.
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(t.GetEntry(i), (XColorQuad{sys[i].peBlue, sys[i].peGreen, sys[i].peRed, 0})) << i;
  XColors u;
  EXPECT_NE(t.GetStamp(), u.GetStamp()) << "every table gets a stamp of its own";
}
