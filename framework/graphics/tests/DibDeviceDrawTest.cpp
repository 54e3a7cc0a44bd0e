// Every way of drawing a DIB onto a device context shows the same picture: through the
// fast-DIB library or StretchDIBits, with rows bottom-up or top-down in memory, with palette
// indices or colours; and on a printer's page.
#include "framework/services/tests/ShellDouble.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDibShared.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XWinG.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/WinG.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr LONG kW = 40, kH = 30;
// Values run from 10 to 245, so a drawn pixel is never 0, the cleared screen, nor 255, which
// stands for bare paper in the printer test. Each row shifts the pattern by 7, so a flipped or
// displaced picture shows up: (5, 7) holds 10 + 5 + 49 = 64, (5, 8) holds 71.
BYTE PatternIndex(LONG x, LONG y) { return BYTE(10 + (x + 7 * y) % 236); }

// How DIBs reach devices: the fast-DIB library or StretchDIBits, the rows' order in memory,
// and what the colour tables of the draws hold.
struct Mode {
  const char* name;
  bool wing;
  int orientation;
  int usage;
};
constexpr Mode kModes[] = {
    {"StretchDIBits, bottom-up rows, indices", false, kBottomUp, kDibPalColors},
    {"StretchDIBits, bottom-up rows, colours", false, kBottomUp, kDibRgbColors},
    {"StretchDIBits, top-down rows, indices", false, kTopDown, kDibPalColors},
    {"StretchDIBits, top-down rows, colours", false, kTopDown, kDibRgbColors},
    {"fast-DIB library", true, kTopDown, kDibPalColors},
};

// The distinct palette realised on a fresh palette screen.
class DibDeviceDraw : public PaletteScreenTest {
 protected:
  // Puts the shared DIB state into one mode. The reset comes first so that a library loaded by an
  // earlier mode is forgotten. Orientation and usage are written last because InitWinG sets them
  // too and would overwrite the mode's values.
  void Enter(const Mode& m) {
    ResetWinGForTests();
    if (m.wing) {
      InitWinG("");
      // A failed ASSERT leaves only this helper, not the calling test, which would carry on
      // without the mode's orientation and usage.
      ASSERT_TRUE(DibShared().wingInUse);
    }
    DibShared().orientation = m.orientation;
    DibShared().colorUsage = m.usage;
  }
  // Call it after Enter: the shared state decides where a DIB's pixels live, so a DIB made earlier
  // would belong to the previous mode.
  std::unique_ptr<CDibG> Pattern() {
    auto dib = std::make_unique<CDibG>();
    dib->Create(kW, kH, &palette);
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) dib->SetPixelXY(x, y, PatternIndex(x, y));
    return dib;
  }

};

// What a draw of `source` into `dest`, cut to `clip`, shows at (x, y): the source pixel each
// destination pixel maps to, or `background` outside.
std::optional<BYTE> Expected(const XRect& dest, const XRect& source, const std::optional<XRect>& clip, LONG x,
                             LONG y) {
  // The clip is in destination coordinates and only hides pixels. The mapping below still uses the
  // whole destination, so a clipped draw must show a part of the full picture, not a picture
  // squeezed into the clip.
  const XRect shown = clip ? dest.Intersect(*clip) : dest;
  if (!shown.Contains(XPoint(x, y))) return std::nullopt;
  // Integer division rounds down to the source pixel. With 40 by 30 drawn into (12, 9, 92, 69),
  // the point (15, 12) gives 3 * 40 / 80 = 1 and 3 * 30 / 60 = 1, so it shows 10 + 1 + 7 = 18.
  return PatternIndex(source.left + (x - dest.left) * source.Width() / dest.Width(),
                      source.top + (y - dest.top) * source.Height() / dest.Height());
}

// "" when every pixel of the area shows what it should, else the first difference and a count.
std::string Differences(const std::function<BYTE(LONG, LONG)>& got, const std::function<BYTE(LONG, LONG)>& want,
                        LONG w, LONG h) {
  // Counts inside the condition below: n rises only for a pixel that differs, and its old value is
  // 0 just once, so only the first difference is described.
  int n = 0;
  std::ostringstream first;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if (got(x, y) != want(x, y) && n++ == 0)
        first << "at (" << x << ", " << y << ") " << int(got(x, y)) << " instead of " << int(want(x, y));
  if (n == 0) return "";
  return first.str() + "; " + std::to_string(n) + " pixels differ";
}

enum class Call { DrawAt, DrawAtPoint, DrawInto, DrawStretched, BlitTo, StretchTo, DrawScaled, DrawDIB, DrawDIBPlain };
// Calls that take less than a case holds ignore the rest, yet Expected uses all of it. A DrawAt
// case therefore needs a destination of the DIB's own size, a DrawInto or DrawScaled case the
// whole source, and a BlitTo case two rectangles of equal size. DrawAt, DrawAtPoint, BlitTo and
// StretchTo take no clip, so theirs must stay empty.
struct Case {
  const char* name;
  Call call;
  XRect dest;
  XRect source;
  std::optional<XRect> clip;
};
const XRect kWhole(0, 0, kW, kH);
// Destinations end at 92 by 69 at most, inside the 100 by 80 area the test compares; a larger case
// needs a larger area there. The clip of the in-place case reaches below its destination, so only
// rows 12 to 26 of it show.
const Case kCases[] = {
    {"DrawAt", Call::DrawAt, XRect(12, 9, 52, 39), kWhole, std::nullopt},
    {"DrawAtPoint", Call::DrawAtPoint, XRect(12, 9, 52, 39), kWhole, std::nullopt},
    {"DrawInto, same size", Call::DrawInto, XRect(12, 9, 52, 39), kWhole, std::nullopt},
    {"DrawInto, enlarged", Call::DrawInto, XRect(12, 9, 92, 69), kWhole, std::nullopt},
    {"DrawInto, enlarged and clipped", Call::DrawInto, XRect(12, 9, 92, 69), kWhole, XRect(30, 21, 70, 51)},
    {"DrawInto, reduced", Call::DrawInto, XRect(12, 9, 32, 24), kWhole, std::nullopt},
    {"DrawStretched, a part elsewhere", Call::DrawStretched, XRect(12, 9, 32, 19), XRect(5, 7, 25, 17), std::nullopt},
    {"DrawStretched, a part enlarged", Call::DrawStretched, XRect(12, 9, 72, 49), XRect(5, 7, 35, 27), std::nullopt},
    {"DrawStretched, in place and clipped", Call::DrawStretched, XRect(5, 7, 35, 27), XRect(5, 7, 35, 27),
     XRect(10, 12, 20, 40)},
    {"BlitTo", Call::BlitTo, XRect(12, 9, 32, 19), XRect(5, 7, 25, 17), std::nullopt},
    {"StretchTo", Call::StretchTo, XRect(12, 9, 72, 39), XRect(5, 7, 25, 17), std::nullopt},
    {"DrawScaled", Call::DrawScaled, XRect(12, 9, 92, 69), kWhole, std::nullopt},
    {"DrawScaled, clipped", Call::DrawScaled, XRect(12, 9, 92, 69), kWhole, XRect(30, 21, 70, 51)},
    {"DrawDIB, a part", Call::DrawDIB, XRect(12, 9, 32, 19), XRect(5, 7, 25, 17), std::nullopt},
    {"DrawDIB, enlarged and clipped", Call::DrawDIB, XRect(12, 9, 72, 49), XRect(5, 7, 35, 27), XRect(20, 13, 50, 33)},
    {"DrawDIBPlain, a part", Call::DrawDIBPlain, XRect(12, 9, 32, 19), XRect(5, 7, 25, 17), std::nullopt},
};

int Draw(CDibG& dib, HDC dc, const Case& c) {
  const XRect& d = c.dest;
  const XRect& s = c.source;
  // Points into the case itself, so the case must outlive the call; null means no clipping.
  const XRect* clip = c.clip ? &*c.clip : nullptr;
  switch (c.call) {
    case Call::DrawAt: return dib.DrawAt(dc, d.left, d.top);
    case Call::DrawAtPoint: return dib.DrawAtPoint(dc, d.TopLeft());
    case Call::DrawInto: return dib.DrawInto(dc, d, clip);
    case Call::DrawStretched:
      return dib.DrawStretched(dc, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), clip);
    case Call::BlitTo: return dib.BlitTo(dc, d.TopLeft(), s.TopLeft(), d.Size());
    case Call::StretchTo: return dib.StretchTo(dc, d.TopLeft(), d.Size(), s.TopLeft(), s.Size());
    case Call::DrawScaled: return dib.DrawScaled(dc, d, clip);
    case Call::DrawDIB:
      return dib.DrawDIB(dc, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), clip);
    case Call::DrawDIBPlain:
      return dib.DrawDIBPlain(dc, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), clip);
  }
  // Reached only by a Call value without a case above; the callers expect a non-zero answer, so a
  // forgotten one fails the test.
  return 0;
}

}  // namespace

TEST_F(DibDeviceDraw, EveryEntryPointShowsThePictureTheSameWayOnEveryPath) {
  platform::Surface& screen = platform::TheScreen().Pixels();
  for (const Mode& mode : kModes) {
    Enter(mode);
    auto dib = Pattern();
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " / " + mode.name);
      // No pattern pixel is 0, so after this a 0 means untouched. The comparison covers the
      // surroundings as well, and catches pixels drawn outside the destination or the clip.
      screen.Fill(0);
      EXPECT_NE(Draw(*dib, screenDC, c), 0);
      EXPECT_EQ(Differences([&](LONG x, LONG y) { return screen.Row(y)[x]; },
                            [&](LONG x, LONG y) { return Expected(c.dest, c.source, c.clip, x, y).value_or(0); },
                            100, 80),
                "");
    }
  }
}

TEST_F(DibDeviceDraw, DibsThatAreNotValidDrawNothing) {
  CDibG empty;
  EXPECT_EQ(empty.DrawDIB(screenDC, 0, 0, 10, 10, 0, 0, 10, 10, nullptr), 0);
  EXPECT_EQ(empty.DrawDIBPlain(screenDC, 0, 0, 10, 10, 0, 0, 10, 10, nullptr), 0);
  EXPECT_EQ(empty.DrawScaled(screenDC, XRect(0, 0, 10, 10), nullptr), 0);
  EXPECT_EQ(empty.BlitTo(screenDC, XPoint(0, 0), XPoint(0, 0), XSize(10, 10)), 0);
  EXPECT_EQ(empty.DrawAt(screenDC, 0, 0), 0);
  // Now the DIB is valid and the context is the missing part; the answer is the same 0.
  auto dib = Pattern();
  EXPECT_EQ(dib->DrawAt(nullptr, 0, 0), 0);
  EXPECT_EQ(dib->DrawDIB(nullptr, 0, 0, 10, 10, 0, 0, 10, 10, nullptr), 0);
}

TEST_F(DibDeviceDraw, TheFastDibColourTableTakesAtMostTheEntriesThereAre) {
  PALETTEENTRY red[16];
  for (PALETTEENTRY& e : red) e = PALETTEENTRY{200, 10, 20, 0};
  ResetWinGForTests();
  auto plain = Pattern();
  EXPECT_EQ(plain->SetColors(0, 16, red), 0u) << "no fast-DIB library";
  EXPECT_FALSE(plain->SetOwnDC(1));

  InitWinG("");
  auto dib = std::make_unique<CDibG>(true);
  dib->Create(kW, kH, &palette);
  // The DIB was created with the fixture's palette. Clearing the current pixel-map palette first
  // makes the switch visible: GetPalette turns null only if SetColors really replaces it.
  SetPixelMapPalette(nullptr);
  // Sixteen entries are offered from 250 on, but the table ends at 255, so 256 - 250 = 6 are
  // taken.
  EXPECT_EQ(dib->SetColors(250, 16, red), 6u);
  EXPECT_EQ(dib->GetPalette(), nullptr) << "the DIB takes the current pixel-map palette";
  EXPECT_TRUE(dib->IsSelected());
  RGBQUAD table[256];
  // The table is read through the shared context, which works because SetColors left the DIB's
  // bitmap selected there.
  ASSERT_EQ(WinGGetDIBColorTable(DibShared().wingDC, 0, 256, table), 256u);
  // PALETTEENTRY lists red first and RGBQUAD blue first, so {200, 10, 20} comes back as {20, 10,
  // 200}.
  EXPECT_EQ(table[255], (RGBQUAD{20, 10, 200, 0}));
  EXPECT_EQ(table[245], (RGBQUAD{BYTE(245 / 2), BYTE(255 - 245), 245, 0})) << "entries before the first stay";
  // A start just past the last entry leaves room for none.
  EXPECT_EQ(dib->SetColors(256, 1, red), 0u);

  EXPECT_TRUE(dib->SetOwnDC(1));
  HDC own = dib->GetOwnDC();
  EXPECT_TRUE(dib->SetOwnDC(1));
  EXPECT_EQ(dib->GetOwnDC(), own) << "one own context";
  // Zero gives the own context up, and the answer tells whether the DIB has one now, hence false.
  EXPECT_FALSE(dib->SetOwnDC(0));
  EXPECT_TRUE(dib->SetOwnDC(1));  // the destructor deletes it
}

// ---- printers ----------------------------------------------------------------------------

namespace {

struct PrintMode {
  const char* name;
  bool wing;
  int orientation;
  bool windows3;     // the system reports Windows 3.x with the 32-bit extension
  bool paletteIndices;  // indices through the palette selected into the printer
};
constexpr PrintMode kPrintModes[] = {
    {"bottom-up rows", false, kBottomUp, false, false},
    {"top-down rows", false, kTopDown, false, false},
    {"top-down rows on Windows 3.x", false, kTopDown, true, false},
    {"bottom-up rows on Windows 3.x", false, kBottomUp, true, false},
    {"top-down rows, palette indices", false, kTopDown, false, true},
    {"fast-DIB library", true, kTopDown, false, false},
};

struct Win3Shell : ShellDouble {
  // The high bit is set and the low byte, the major version, is 3, which is what IsWin32sSystem
  // looks for.
  DWORD GetOSVersionWord() override { return 0x80000003u; }
};

}  // namespace

TEST_F(DibDeviceDraw, APrinterPageGetsTheSameRowsWhateverTheRowOrderOrPath) {
  // The page's inks are the palette's colours, so every colour printed can be checked exactly.
  XColorQuad quads[256];
  palette.GetQuads(quads);
  std::array<RGBQUAD, 256> inks{};
  for (int i = 0; i < 256; ++i) inks[std::size_t(i)] = RGBQUAD{quads[i].blue, quads[i].green, quads[i].red, 0};
  // Pixels are compared by colour: the first ink of each colour stands for it.
  std::array<BYTE, 256> sameInk{};
  // Maps each ink to the lowest index with the same colour. If inks 3 and 200 were equal, both
  // would map to 3. The search includes i itself, so it always finds an entry.
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j <= i; ++j)
      if (inks[std::size_t(j)] == inks[std::size_t(i)]) {
        sameInk[std::size_t(i)] = BYTE(j);
        break;
      }
  // The bottom rows matter most for row order: source rows 27 to 29 are the last three in a
  // top-down DIB but the first three in a bottom-up one, so a start row counted from the wrong end
  // prints other rows.
  const Case printed[] = {
      {"a part", Call::DrawStretched, XRect(12, 9, 32, 19), XRect(5, 7, 25, 17), std::nullopt},
      {"the bottom rows", Call::DrawStretched, XRect(12, 9, 52, 12), XRect(0, 27, 40, 30), std::nullopt},
      {"enlarged", Call::DrawInto, XRect(12, 9, 132, 99), kWhole, std::nullopt},
      {"enlarged and clipped", Call::DrawStretched, XRect(12, 9, 72, 49), XRect(5, 7, 35, 27), XRect(20, 13, 50, 33)},
  };
  for (const PrintMode& mode : kPrintModes) {
    Win3Shell shell;
    if (mode.windows3) SetShellServices(&shell);
    Enter(Mode{mode.name, mode.wing, mode.orientation, mode.paletteIndices ? kDibPalColors : kDibRgbColors});
    auto dib = Pattern();
    // The last two numbers shift the drawing origin on the page: context point (0, 0) lies at page
    // pixel (4, 6), which is why the comparison reads at x + 4, y + 6.
    platform::PrinterDC printer(platform::PrinterPageSpec{180, 140, 300, 4, 6}, inks);
    // With index usage the draw carries no colours, only indices into the palette selected into
    // the target, so the printer needs the palette before the first draw.
    if (mode.paletteIndices) SelectPalette(&printer, palette.GetSafeHandle(), TRUE);
    for (const Case& c : printed) {
      SCOPED_TRACE(std::string(c.name) + " / " + mode.name);
      printer.ClearPage();
      EXPECT_NE(Draw(*dib, &printer, c), 0);
      EXPECT_FALSE(dib->IsSelected()) << "a printer never gets the fast-DIB context's blits";
      EXPECT_EQ(Differences([&](LONG x, LONG y) { return sameInk[printer.Page().Get(x + 4, y + 6)]; },
                            [&](LONG x, LONG y) {
                              // 255 stands for bare paper. It goes through sameInk like the
                              // printed pixels, since a lower entry may hold the same colour.
                              return sameInk[Expected(c.dest, c.source, c.clip, x, y).value_or(BYTE(255))];
                            },
                            140, 110),
                "");
    }
    // The shell is local to this pass of the loop, so the pointer to it must be dropped before it
    // is destroyed.
    SetShellServices(nullptr);
  }
}

TEST_F(DibDeviceDraw, AContextMarkedAsPrintingGetsTheDibAndAPrintedBandTheSamePixels) {
  // Picks the mode by position: the library's entry must stay at index 4 of kModes.
  Enter(kModes[4]);  // the fast-DIB library is in use
  auto dib = Pattern();
  // An ordinary screen context with the printing mark must be treated like a printer: the DIB is
  // not selected into the shared context, although the library is in use.
  screenDC->SetPrinting(true);
  EXPECT_NE(dib->DrawRect(screenDC, XRect(12, 9, 72, 49), XRect(5, 7, 35, 27), nullptr), 0);
  EXPECT_FALSE(dib->IsSelected());
  screenDC->SetPrinting(false);
  platform::Surface& screen = platform::TheScreen().Pixels();
  EXPECT_EQ(Differences([&](LONG x, LONG y) { return screen.Row(y)[x]; },
                        [&](LONG x, LONG y) {
                          return Expected(XRect(12, 9, 72, 49), XRect(5, 7, 35, 27), std::nullopt, x, y).value_or(0);
                        },
                        100, 80),
            "");

  XColorQuad quads[256];
  palette.GetQuads(quads);
  std::array<RGBQUAD, 256> inks{};
  for (int i = 0; i < 256; ++i) inks[std::size_t(i)] = RGBQUAD{quads[i].blue, quads[i].green, quads[i].red, 0};
  platform::PrinterDC printer(platform::PrinterPageSpec{100, 80, 300, 0, 0}, inks);
  // No palette is selected into this printer, so the band has to carry real colours.
  DibShared().colorUsage = kDibRgbColors;
  dib->PrintBand(&printer, 10, 10, 40, 20, 5, 7, 20, 10);
  // The band doubles a 20 by 10 part, so two printed pixels share each source pixel in both
  // directions: offset (1, 2) shows source (5, 8), index 71.
  for (LONG y = 0; y < 20; ++y)
    for (LONG x = 0; x < 40; ++x)
      ASSERT_EQ(printer.ColorAt(10 + x, 10 + y), inks[PatternIndex(5 + x / 2, 7 + y / 2)]) << x << ", " << y;
  // The pixel diagonally outside the band's corner must still be white paper.
  EXPECT_EQ(printer.ColorAt(9, 9), (RGBQUAD{255, 255, 255, 0}));
}
