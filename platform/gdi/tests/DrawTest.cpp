/*
 * Checks drawing calls by the pixels they leave. One set of tests draws on a small 8-bit DIB
 * section whose bytes can be read directly, the other on the shared screen surface, where expected
 * values go through the palette's ToDevice mapping. Both fixtures select their objects in SetUp
 * and put stock or earlier ones back in TearDown before deleting. Tests that select pens, brushes,
 * clips or palettes of their own undo that in the same order: reselect first, delete afterwards.
 * Expected pixels are mostly worked out by hand or from a copy taken before the call.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/FakeDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A memory context on a 16 by 8 DIB section with a grey ramp for colours: index i is (i, i, i).
class DibFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    BITMAPINFO256 info{};
    info.bmiHeader.biWidth = 16;
    // The negative height stores the rows top-down, so y counts from the top in memory as it does
    // in drawing. A width of 16 is a multiple of four, so rows carry no padding bytes.
    info.bmiHeader.biHeight = -8;
    // With this ramp RGB(n, n, n) is matched by index n, so a test can compare a pixel byte
    // directly with the grey it drew.
    for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    void* bits = nullptr;
    bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                           nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    // The memory belongs to the bitmap: the pointer is good only until bmp is deleted in TearDown.
    pixels = static_cast<BYTE*>(bits);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
  }
  void TearDown() override {
    // The earlier bitmap goes back first, since a bitmap should not be deleted while a context
    // still has it selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // The caller keeps x in 0 to 15 and y in 0 to 7. An x of 16 would read column 0 of the next row.
  BYTE At(int x, int y) const { return pixels[y * 16 + x]; }
  // Row y as text: '.' for 0, '#' for anything else.
  std::string RowText(int y) const {
    std::string s;
    for (int x = 0; x < 16; ++x) s += At(x, y) ? '#' : '.';
    return s;
  }

  HBITMAP bmp = nullptr;
  HBITMAP old = nullptr;
  HDC dc = nullptr;
  BYTE* pixels = nullptr;
};

TEST_F(DibFixture, LineLeavesOutItsLastPoint) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
  HPEN prev = SelectObject(dc, pen);
  MoveToEx(dc, 0, 0, nullptr);
  // The end point is exclusive: going from 0 to 3 sets columns 0, 1 and 2.
  LineTo(dc, 3, 0);
  EXPECT_EQ(RowText(0), "###.............");
  EXPECT_EQ(At(0, 0), 9);
  // Vertical and diagonal lines too; a zero-length line draws nothing.
  MoveToEx(dc, 10, 1, nullptr);
  // Rows 1 to 3 are set and row 4, the end point, keeps its 0.
  LineTo(dc, 10, 4);
  EXPECT_EQ(At(10, 1), 9);
  EXPECT_EQ(At(10, 3), 9);
  EXPECT_EQ(At(10, 4), 0);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 5, 5);
  EXPECT_EQ(At(5, 5), 0);
  POINT pos;
  // MoveToEx hands back the position it replaces, which is still the (5, 5) where the zero-length
  // line began and ended.
  MoveToEx(dc, 0, 0, &pos);
  EXPECT_EQ(pos, (POINT{5, 5}));
  SelectObject(dc, prev);
  DeleteObject(pen);
}

TEST_F(DibFixture, XorLineTwiceRestoresAndNullPenDrawsNothing) {
  std::memset(pixels, 0x30, 16 * 8);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x0F, 0x0F, 0x0F));
  HPEN prev = SelectObject(dc, pen);
  // XOR makes drawing its own inverse: 0x30 ^ 0x0F is 0x3F, and 0x3F ^ 0x0F is 0x30 again.
  SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 15, 7);
  EXPECT_EQ(At(0, 2), 0x3F);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 15, 7);
  // The whole surface is compared, so the second sloped line must pass over just the same pixels
  // as the first; a stray one would keep 0x3F.
  for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(pixels[i], 0x30);
  // Copy mode has to return before the null pen check. Under XOR, a line drawn in colour 0 would
  // leave 0x30 as it is and the check could not notice it.
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 15, 0);
  EXPECT_EQ(At(3, 0), 0x30);
  SelectObject(dc, prev);
  DeleteObject(pen);
}

TEST_F(DibFixture, RectangleOutlineStaysInsideAndBrushFillsTheRest) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  HBRUSH brush = CreateSolidBrush(RGB(2, 2, 2));
  HPEN p0 = SelectObject(dc, pen);
  HBRUSH b0 = SelectObject(dc, brush);
  // The box covers columns 1 to 5 and rows 1 to 4. The one-pixel outline takes its outermost
  // pixels, which leaves columns 2 to 4 of rows 2 and 3 for the brush.
  Rectangle(dc, 1, 1, 6, 5);
  EXPECT_EQ(At(1, 1), 1);
  EXPECT_EQ(At(5, 4), 1);
  EXPECT_EQ(At(6, 4), 0);  // right and bottom are outside
  EXPECT_EQ(At(5, 5), 0);
  EXPECT_EQ(At(2, 2), 2);
  EXPECT_EQ(At(4, 3), 2);
  // A null brush leaves the inside alone.
  SelectObject(dc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  // The pen is still selected, so the outline appears while (9, 2), just inside it, stays 0.
  Rectangle(dc, 8, 1, 12, 5);
  EXPECT_EQ(At(8, 1), 1);
  EXPECT_EQ(At(9, 2), 0);
  RECT r{12, 6, 16, 8};
  // FillRect uses the brush it is given, not the selected one, so the null brush in the context
  // doesn't matter. It fills columns 12 to 15 of rows 6 and 7.
  FillRect(dc, &r, brush);
  EXPECT_EQ(At(12, 6), 2);
  EXPECT_EQ(At(15, 7), 2);
  EXPECT_EQ(At(11, 7), 0);
  // Both objects are taken out of the context before they are deleted below.
  SelectObject(dc, p0);
  SelectObject(dc, b0);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(DibFixture, EllipseIsSymmetricAndInsideItsBox) {
  HBRUSH brush = CreateSolidBrush(RGB(7, 7, 7));
  HBRUSH b0 = SelectObject(dc, brush);
  // Without a pen only the brush's fill is seen, so no outline can hide a lopsided edge.
  SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
  Ellipse(dc, 0, 0, 8, 8);
  // Measured from the box centre (4, 4), the centre of pixel (0, 0) is 3.5 away both ways: 12.25 +
  // 12.25 = 24.5, beyond the squared radius of 16. Pixel (0, 4) gives 12.25 + 0.25 = 12.5 and is
  // inside.
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(7, 7), 0);
  EXPECT_EQ(At(4, 4), 7);
  EXPECT_EQ(At(0, 4), 7);
  EXPECT_EQ(At(8, 4), 0);
  // Column x is held against column 7 - x, so 0 pairs with 7 and 3 with 4.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), At(7 - x, y)) << x << "," << y;
  SelectObject(dc, b0);
  // TearDown puts back only the bitmap, so the test itself replaces the pen and brush it selected.
  SelectObject(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  DeleteObject(brush);
}

TEST_F(DibFixture, ClipRegionCutsFillsLinesAndBlits) {
  HRGN a = CreateRectRgn(0, 0, 4, 8);
  HRGN b = CreateRectRgn(10, 2, 16, 4);
  // CombineRgn writes into a region that must already exist, so an empty one is made to receive
  // the result.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(both, 11, 3));
  EXPECT_FALSE(PtInRegion(both, 5, 3));
  SelectClipRgn(dc, both);
  // The clip region is the context's own copy.
  DeleteObject(both);
  HBRUSH brush = CreateSolidBrush(RGB(5, 5, 5));
  RECT all{0, 0, 16, 8};
  // The fill covers the whole surface, so every gap in the rows below is the work of the clip:
  // columns 0 to 3 everywhere, and columns 10 to 15 in rows 2 and 3 only.
  FillRect(dc, &all, brush);
  EXPECT_EQ(RowText(0), "####............");
  EXPECT_EQ(RowText(2), "####......######");
  EXPECT_EQ(RowText(5), "####............");
  // Narrowing further with IntersectClipRect; the viewport origin moves drawing, not the clip.
  IntersectClipRect(dc, 0, 0, 16, 3);
  std::memset(pixels, 0, 16 * 8);
  // Logical column 0 now lands on device column 1. The fill therefore misses column 0 though the
  // clip would allow it, and row 2 starts with a dot.
  SetViewportOrgEx(dc, 1, 0, nullptr);
  FillRect(dc, &all, brush);
  EXPECT_EQ(RowText(2), ".###......######");
  EXPECT_EQ(RowText(3), "................");
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  // The box is returned in logical coordinates: device columns 0 to 16 less the origin of 1 make
  // -1 to 15.
  EXPECT_EQ(box, (RECT{-1, 0, 15, 3}));
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // A null region removes the clip altogether, so the next fill reaches every column again.
  SelectClipRgn(dc, nullptr);
  FillRect(dc, &all, brush);
  EXPECT_EQ(RowText(7), "################");
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(brush);
}

TEST(RegionTest, CombineModesGiveTheExpectedPixels) {
  const Region a(RECT{0, 0, 4, 4}), b(RECT{2, 2, 6, 6});
  // Each square has 16 pixels and they share the 2 by 2 block from (2, 2). Hence AND is 4, OR 16 +
  // 16 - 4 = 28, XOR 28 - 4 = 24 and DIFF 16 - 4 = 12. The probes lie in a only, in both, and in b
  // only.
  struct Case { int mode; int count; bool in11, in33, in55; };
  for (const Case& c : {Case{RGN_AND, 4, false, true, false}, Case{RGN_OR, 28, true, true, true},
                        Case{RGN_XOR, 24, true, false, true}, Case{RGN_DIFF, 12, true, false, false}}) {
    const Region r = Region::Combine(a, b, c.mode);
    int n = 0;
    // Adding up areas counts pixels correctly only if no two rectangles overlap, which the pair
    // loop below confirms.
    for (const RECT& q : r.Rects()) n += (q.right - q.left) * (q.bottom - q.top);
    EXPECT_EQ(n, c.count) << c.mode;
    EXPECT_EQ(r.Contains(1, 1), c.in11) << c.mode;
    EXPECT_EQ(r.Contains(3, 3), c.in33) << c.mode;
    EXPECT_EQ(r.Contains(5, 5), c.in55) << c.mode;
    // Rectangles never overlap.
    for (std::size_t i = 0; i < r.Rects().size(); ++i)
      for (std::size_t j = i + 1; j < r.Rects().size(); ++j) {
        RECT x;
        EXPECT_FALSE(IntersectRect(&x, &r.Rects()[i], &r.Rects()[j]));
      }
  }
  EXPECT_EQ(Region::Combine(a, a, RGN_DIFF).Kind(), NULLREGION);
  // The second rectangle continues the first directly below at the same width, so the union must
  // be merged into the single rectangle (0, 0, 4, 8).
  EXPECT_EQ(Region::Combine(a, Region(RECT{0, 4, 4, 8}), RGN_OR).Kind(), SIMPLEREGION);
}

TEST_F(DibFixture, BlitRasterOperations) {
  // Source: a second DIB section context holding the value 0x0C everywhere.
  BITMAPINFO256 info{};
  info.bmiHeader.biWidth = 4;
  // The positive height makes this DIB bottom-up, which cannot show here because all its bytes are
  // equal. Four bytes a row need no padding, so 16 bytes cover it.
  info.bmiHeader.biHeight = 4;
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  void* bits = nullptr;
  HBITMAP sb = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                nullptr, 0);
  std::memset(bits, 0x0C, 16);
  HDC sdc = CreateCompatibleDC(nullptr);
  HBITMAP s0 = SelectObject(sdc, sb);
  // Worked on the low bits, source 1100 and destination 1010: OR 1110, AND 1000, XOR 0110. The
  // inversions also flip the high four bits, giving 0xF3 and 0xF5. SRCERASE is source AND NOT
  // destination: 1100 & 0101 = 0100.
  struct Case { DWORD rop; BYTE expect; };
  for (const Case& c : {Case{SRCCOPY, 0x0C}, Case{SRCPAINT, 0x0E}, Case{SRCAND, 0x08},
                        Case{SRCINVERT, 0x06}, Case{NOTSRCCOPY, 0xF3}, Case{DSTINVERT, 0xF5},
                        Case{SRCERASE, 0x04}}) {
    // The destination is refilled for each case, as the result of the last operation would
    // otherwise be an operand of the next.
    std::memset(pixels, 0x0A, 16 * 8);
    ASSERT_TRUE(BitBlt(dc, 2, 2, 4, 4, sdc, 0, 0, c.rop));
    EXPECT_EQ(At(2, 2), c.expect) << std::hex << c.rop;
    EXPECT_EQ(At(5, 5), c.expect) << std::hex << c.rop;
    // The target covers columns 2 to 5, so column 6 and column 1 are its nearest neighbours and
    // must keep the fill value.
    EXPECT_EQ(At(6, 5), 0x0A);
    EXPECT_EQ(At(1, 2), 0x0A);
  }
  SelectObject(sdc, s0);
  DeleteDC(sdc);
  DeleteObject(sb);
}

// A blit from a surface onto itself reads the source as it was before the blit, however the
// rectangles overlap (a copy front to back would smear rows or columns it has just written).
TEST_F(DibFixture, ABlitOntoItsOwnSurfaceReadsTheSourceAsItWas) {
  // A negative w mirrors the picture. x is then the exclusive right edge, so x 12 with w -12
  // covers columns 0 to 11.
  struct Case {
    const char* what;
    int x, y, w, h;      // destination
    int sx, sy, sw, sh;  // source
  } cases[] = {
      {"right", 3, 0, 12, 8, 0, 0, 12, 8},
      {"left", 0, 0, 12, 8, 3, 0, 12, 8},
      {"down", 0, 2, 16, 6, 0, 0, 16, 6},
      {"up", 0, 0, 16, 6, 0, 2, 16, 6},
      {"down and right", 2, 1, 10, 6, 0, 0, 10, 6},
      {"up and left", 0, 0, 10, 6, 2, 1, 10, 6},
      {"stretched twice over itself", 0, 0, 16, 8, 4, 2, 8, 4},
      {"mirrored onto itself", 12, 0, -12, 8, 0, 0, 12, 8},
  };
  for (const Case& c : cases) {
    // The bytes run from 1 to 128 without a repeat, so a pixel taken from any wrong place shows up
    // as a wrong value.
    for (int i = 0; i < 16 * 8; ++i) pixels[i] = static_cast<BYTE>(i + 1);
    // The expectation is read from this copy, because the blit overwrites parts of its own source
    // in pixels.
    std::vector<BYTE> before(pixels, pixels + 16 * 8);
    ASSERT_TRUE(StretchBlt(dc, c.x, c.y, c.w, c.h, dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY)) << c.what;
    // Turns a mirrored target into a plain left edge and width: 12 and -12 become 0 and 12.
    const int left = c.w < 0 ? c.x + c.w : c.x, width = c.w < 0 ? -c.w : c.w;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Pixels outside the target are expected to keep their old value, so a blit that writes
        // too far fails as well.
        BYTE expected = before[static_cast<std::size_t>(y * 16 + x)];
        if (x >= left && x < left + width && y >= c.y && y < c.y + c.h) {
          // k is the distance along the source, counted from the far end when mirrored: column 0
          // of 12 gives k 11.
          const int k = c.w < 0 ? width - 1 - (x - left) : x - left;
          // Integer division picks the source pixel. In the stretched case column 5 reads 4 + 5 *
          // 8 / 16 = 6, and row 3 reads 2 + 3 * 4 / 8 = 3.
          const int from = c.sx + k * c.sw / width, fromY = c.sy + (y - c.y) * c.sh / c.h;
          expected = before[static_cast<std::size_t>(fromY * 16 + from)];
        }
        ASSERT_EQ(At(x, y), expected) << c.what << " at " << x << "," << y;
      }
    }
  }
}

// DIBs drawn onto the screen: the same picture stored top-down and bottom-up lands the same,
// and both index tables and colour tables reach the right device entries.
class ScreenDrawTest : public ::testing::Test, public fake::ScreenFixtureBase {
 protected:
  // The 32 pixels get the values 10 to 41, each once. They lie above the ten static entries at the
  // low end of the palette.
  static constexpr int W = 8, H = 4;
  // Pixel value of picture row y, column x (top row first).
  static BYTE Pic(int x, int y) { return static_cast<BYTE>(10 + y * W + x); }
  struct Dib {
    BITMAPINFO256 info{};
    std::vector<BYTE> bits;
  };
  // The sign of the height and the order of the rows change together, so both forms describe one
  // picture. W is a multiple of four, so the rows need no padding.
  static Dib MakeDib(bool topDown, UINT usage) {
    Dib d;
    d.info.bmiHeader.biWidth = W;
    d.info.bmiHeader.biHeight = topDown ? -H : H;
    if (usage == DIB_PAL_COLORS) {
      // With DIB_PAL_COLORS the colour table holds 16-bit indices into the context's logical
      // palette instead of colours. Here entry i simply names palette entry i.
      auto* idx = reinterpret_cast<WORD*>(d.info.bmiColors);
      for (int i = 0; i < 256; ++i) idx[i] = static_cast<WORD>(i);
    } else {
      for (int i = 0; i < 256; ++i) d.info.bmiColors[i] = Color(i);
    }
    d.bits.assign(W * H, 0);
    // Bottom-up storage puts picture row 0 into stored row 3, at offset 24, and picture row 3 at
    // offset 0.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) d.bits[static_cast<std::size_t>((topDown ? y : H - 1 - y) * W + x)] = Pic(x, y);
    return d;
  }
  // Green is i itself, so no two entries share a colour and matching by colour can find the
  // intended one. The blue value wraps beyond 255.
  static RGBQUAD Color(int i) { return RGBQUAD{BYTE(255 - i), BYTE(i), BYTE(i * 3), 0}; }

  void SetUp() override {
    std::vector<PALETTEENTRY> e(256);
    for (int i = 0; i < 256; ++i) {
      // The palette takes its colours from the same function as the DIB's colour table. That is
      // why index i and colour i are expected to reach the same device entry.
      const RGBQUAD c = Color(i);
      e[static_cast<std::size_t>(i)] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue,
                                                    Screen::IsStatic(i) ? BYTE(0) : PC_RESERVED};
    }
    pal = CreatePalette(e.data(), 256);
    dc = CreateScreenDC();
    // The palette has to be selected before it is realised. Realising sets up the mapping that
    // ToDevice answers from in the tests.
    SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
  }
  void TearDown() override {
    // The stock palette replaces pal first, so pal is no longer in use by the context when it is
    // deleted.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    DeleteObject(pal);
  }
  HPALETTE pal = nullptr;
  HDC dc = nullptr;
};

TEST_F(ScreenDrawTest, StretchDIBitsOrientationsAndColourUsagesAgree) {
  for (bool topDown : {false, true}) {
    for (UINT usage : {DIB_PAL_COLORS, DIB_RGB_COLORS}) {
      // The screen is cleared for each combination, so pixels left by the previous one cannot
      // satisfy the checks.
      TheScreen().Pixels().Fill(0);
      Dib d = MakeDib(topDown, usage);
      // Whole picture at (100, 50).
      ASSERT_EQ(StretchDIBits(dc, 100, 50, W, H, 0, 0, W, H, d.bits.data(),
                              reinterpret_cast<BITMAPINFO*>(&d.info), usage, SRCCOPY), H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          ASSERT_EQ(TheScreen().Pixels().Get(100 + x, 50 + y), pal->ToDevice(Pic(x, y)))
              << topDown << usage << " " << x << "," << y;
      // A part: source y counts from the bottom, so (2, 1, 3, 2) is picture rows 1 and 2.
      TheScreen().Pixels().Fill(0);
      StretchDIBits(dc, 0, 0, 3, 2, 2, 1, 3, 2, d.bits.data(),
                    reinterpret_cast<BITMAPINFO*>(&d.info), usage, SRCCOPY);
      // Of four rows, skipping one at the bottom and taking two leaves picture row 1 on top. The
      // corners are Pic(2, 1) = 20 and Pic(4, 2) = 30.
      EXPECT_EQ(TheScreen().Pixels().Get(0, 0), pal->ToDevice(Pic(2, 1)));
      EXPECT_EQ(TheScreen().Pixels().Get(2, 1), pal->ToDevice(Pic(4, 2)));
      // Column 3 is the first one past the target of width 3.
      EXPECT_EQ(TheScreen().Pixels().Get(3, 0), 0);
      // Twice the size.
      StretchDIBits(dc, 200, 0, 2 * W, 2 * H, 0, 0, W, H, d.bits.data(),
                    reinterpret_cast<BITMAPINFO*>(&d.info), usage, SRCCOPY);
      // Target pixel (7, 5) halves to picture pixel (3, 2), whose value is 10 + 16 + 3 = 29.
      EXPECT_EQ(TheScreen().Pixels().Get(200 + 2 * 3 + 1, 2 * 2 + 1), pal->ToDevice(Pic(3, 2)));
      // Every pixel, the repeated rows among them.
      for (int y = 0; y < 2 * H; ++y)
        for (int x = 0; x < 2 * W; ++x)
          ASSERT_EQ(TheScreen().Pixels().Get(200 + x, y), pal->ToDevice(Pic(x / 2, y / 2))) << x << "," << y;
      // SetDIBitsToDevice agrees.
      TheScreen().Pixels().Fill(0);
      // Start scan 0 with H scans passes the whole picture, and the result is the number of scans
      // used.
      EXPECT_EQ(SetDIBitsToDevice(dc, 10, 20, W, H, 0, 0, 0, H, d.bits.data(),
                                  reinterpret_cast<BITMAPINFO*>(&d.info), usage), H);
      EXPECT_EQ(TheScreen().Pixels().Get(10, 20), pal->ToDevice(Pic(0, 0)));
      EXPECT_EQ(TheScreen().Pixels().Get(10 + W - 1, 20 + H - 1), pal->ToDevice(Pic(W - 1, H - 1)));
    }
  }
  // Drawing only marks the screen as dirty; GdiFlush hands a frame to the display and clears the
  // mark.
  EXPECT_TRUE(TheScreen().IsDirty());
  GdiFlush();
  EXPECT_FALSE(TheScreen().IsDirty());
  // Frame pixels are stored in rows of 640, so this is (10, 20), the top-left corner of the last
  // picture drawn.
  EXPECT_EQ(display.frames.back().pixels[20 * 640 + 10], pal->ToDevice(Pic(0, 0)));
}

TEST_F(ScreenDrawTest, ABlitBetweenTwoContextsOfTheScreenReadsTheSourceAsItWas) {
  // Two contexts on the one screen: scrolling a band down by one row through both.
  Surface& screen = TheScreen().Pixels();
  // Writes device values straight into the surface, past any palette: rows 0 to 7 hold 20 to 27.
  for (int y = 0; y < 8; ++y) std::memset(screen.Row(y), 20 + y, 64);
  // The two handles differ although they share one surface, so the overlap cannot be recognised by
  // comparing contexts.
  HDC other = CreateScreenDC();
  // Copied row by row from the top, the 20 of row 0 would spread through the whole band. Read as
  // it was, row 7 ends up with 26.
  ASSERT_TRUE(BitBlt(dc, 0, 1, 64, 7, other, 0, 0, SRCCOPY));
  DeleteDC(other);
  EXPECT_EQ(screen.Row(0)[5], 20) << "above the band: untouched";
  for (int y = 1; y < 8; ++y) ASSERT_EQ(screen.Row(y)[63], 20 + y - 1) << "row " << y << " is the old row above it";
}

TEST_F(ScreenDrawTest, WindowContextDrawsAtItsOriginInsideItsClip) {
  // A window at (300, 200) of 50 by 40 whose right part is covered by another window.
  DeviceContext win(TheScreen().Pixels(), POINT{300, 200}, RECT{300, 200, 350, 240});
  // The region is in screen coordinates, like the window's rectangle. Taking columns 330 and up
  // away leaves 300 to 329 visible, over rows 200 to 239.
  win.SetVisibleRegion(Region::Combine(Region(RECT{300, 200, 350, 240}),
                                       Region(RECT{330, 200, 400, 300}), RGN_DIFF));
  // PALETTEINDEX is looked up in the palette of the context drawn on, so win needs pal selected
  // before the fill.
  SelectPalette(&win, pal, FALSE);
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(77));
  // Reaches past the window on every side: (-10, -10) is screen point (290, 190). Only the clip
  // keeps the fill inside.
  RECT all{-10, -10, 100, 100};
  FillRect(&win, &all, brush);
  const auto& px = TheScreen().Pixels();
  EXPECT_EQ(px.Get(300, 200), pal->ToDevice(77));
  EXPECT_EQ(px.Get(329, 239), pal->ToDevice(77));
  EXPECT_EQ(px.Get(330, 220), 0);  // covered
  EXPECT_EQ(px.Get(299, 220), 0);  // outside
  EXPECT_EQ(px.Get(310, 240), 0);
  // Blit the window's own top-left corner to the screen through another context.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
  HBITMAP old = SelectObject(mem, bm);
  // Source (0, 0) is relative to the window, so this reads the screen from (300, 200). The memory
  // bitmap then carries it to the screen's own corner.
  BitBlt(mem, 0, 0, 4, 4, &win, 0, 0, SRCCOPY);
  BitBlt(dc, 0, 0, 4, 4, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(px.Get(3, 3), pal->ToDevice(77));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  // win is a local object and is not given to DeleteDC, but it must let go of pal before TearDown
  // deletes that.
  SelectPalette(&win, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(brush);
}

TEST_F(ScreenDrawTest, MonochromeMasksBlitWithTextAndBackgroundColours) {
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(8, 1, 1, 1, nullptr);
  // The highest bit is the leftmost pixel: 0xA0 is 1010 0000. Rows of such a bitmap are padded to
  // 16 bits, hence two bytes for eight pixels.
  const BYTE bits[2] = {0xA0, 0};  // pixels 0 and 2 set
  SetBitmapBits(mask, 2, bits);
  HBITMAP old = SelectObject(mem, mask);
  // The colours are set on the destination, because a blit from monochrome to colour takes them
  // from there and not from the mask's context.
  SetTextColor(dc, PALETTEINDEX(40));
  SetBkColor(dc, PALETTEINDEX(41));
  BitBlt(dc, 0, 0, 8, 1, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(TheScreen().Pixels().Get(0, 0), pal->ToDevice(41));  // 1: background colour
  EXPECT_EQ(TheScreen().Pixels().Get(1, 0), pal->ToDevice(40));  // 0: text colour
  EXPECT_EQ(TheScreen().Pixels().Get(2, 0), pal->ToDevice(41));
  BYTE back[2] = {};
  // The result is the number of bytes copied. The blit only translated the bits on the way and
  // left the mask as it was.
  EXPECT_EQ(GetBitmapBits(mask, 2, back), 2);
  EXPECT_EQ(back[0], 0xA0);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(mask);
}

}  // namespace

namespace {

TEST_F(ScreenDrawTest, LogPaletteOfFullSizeAndDisplayContexts) {
  // A LOGPALETTE allocated for 256 entries, as palette builders make it.
  std::vector<BYTE> block(LogPaletteBytes(256));
  // lp points into block, which must stay alive and unresized while lp is used, down to the second
  // CreatePalette.
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), 0, 0, 0};
  HPALETTE p = CreatePalette(lp);
  ASSERT_NE(p, nullptr);
  WORD n = 0;
  // For a palette GetObject gives the number of entries as a WORD, so two bytes are copied, not
  // the colours.
  EXPECT_EQ(GetObject(p, sizeof n, &n), 2);
  EXPECT_EQ(n, 256);
  PALETTEENTRY e;
  GetPaletteEntries(p, 255, 1, &e);
  EXPECT_EQ(e.peRed, 255);
  DeleteObject(p);
  // The same block with another version number must be refused, so the version alone decides here.
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);

  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_TRUE(GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE);
  DeleteDC(ic);
  EXPECT_EQ(CreateDC("WINSPOOL", "Printer", nullptr, nullptr), nullptr);
  // The setting belongs to the screen, not to a context, so it is put back by hand at the end of
  // the test, before TearDown works with the palette.
  TheScreen().SetPaletteDevice(false);
  HDC dc2 = CreateDC("display", nullptr, nullptr, nullptr);
  EXPECT_FALSE(GetDeviceCaps(dc2, RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(GetDeviceCaps(dc2, SIZEPALETTE), 0);
  DeleteDC(dc2);
  TheScreen().SetPaletteDevice(true);
}

TEST_F(ScreenDrawTest, GetDIBitsReadsBothRowOrders) {
  HBITMAP bm = CreateCompatibleBitmap(dc, 3, 2);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP old = SelectObject(mem, bm);
  // The memory context needs pal for the PALETTEINDEX colours below to mean the same entries as
  // pal->ToDevice.
  SelectPalette(mem, pal, FALSE);
  SetPixel(mem, 0, 0, PALETTEINDEX(50));
  SetPixel(mem, 2, 1, PALETTEINDEX(60));
  BITMAPINFO256 info{};
  // A bit count of 0 with no buffer asks only for the bitmap's description. The call fills in the
  // header, which the next call then uses as the requested format.
  info.bmiHeader.biBitCount = 0;
  EXPECT_EQ(GetDIBits(mem, bm, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  // Three pixels a row are padded to four bytes, so two rows take eight.
  BYTE rows[8] = {};
  ASSERT_EQ(GetDIBits(mem, bm, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[0 * 4 + 2], pal->ToDevice(60));  // bottom-up: the bottom row comes first
  EXPECT_EQ(rows[1 * 4 + 0], pal->ToDevice(50));
  const PALETTEENTRY& e = TheScreen().Entry(pal->ToDevice(50));
  // Pixels come back as device indices, so the colour table must hold the screen's own colour at
  // each of those indices.
  EXPECT_EQ(info.bmiColors[pal->ToDevice(50)].rgbRed, e.peRed);
  // A negative height asks for top-down rows, which moves pixel (0, 0) from offset 4 to offset 0.
  info.bmiHeader.biHeight = -2;
  ASSERT_EQ(GetDIBits(mem, bm, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[0], pal->ToDevice(50));
  SelectPalette(mem, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

}  // namespace

namespace {

TEST_F(DibFixture, FocusFrameTwiceRestoresAndEdgesUseTheSchemeColours) {
  std::memset(pixels, 0x40, 16 * 8);
  RECT r{1, 1, 9, 6};
  DrawFocusRect(dc, &r);
  // The frame inverts every second pixel: 0x40 ^ 0xFF is 0xBF at (1, 1), while (2, 1) is a gap. A
  // second pass inverts the same pixels back.
  EXPECT_EQ(At(1, 1), 0xBF);
  EXPECT_EQ(At(2, 1), 0x40);
  EXPECT_EQ(At(4, 3), 0x40);  // the inside is untouched
  DrawFocusRect(dc, &r);
  for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(pixels[i], 0x40);
  RECT e{0, 0, 6, 6};
  // The sunken edge is two pixels thick on each side. BF_ADJUST shrinks e by that, from 6 by 6 to
  // the 2 by 2 middle, and BF_MIDDLE fills it with the face colour.
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(e, (RECT{2, 2, 4, 4}));
  EXPECT_EQ(At(0, 0), GetRValue(GetSysColor(COLOR_BTNSHADOW)));  // the grey ramp: index = grey
  EXPECT_EQ(At(5, 5), GetRValue(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(At(2, 2), GetRValue(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ScreenDrawTest, SetDIBitsFillsADeviceBitmapInBothRowOrders) {
  for (bool topDown : {false, true}) {
    Dib d = MakeDib(topDown, DIB_RGB_COLORS);
    // CBM_INIT has the new bitmap filled from the bits at once, so its pixels can be checked
    // without drawing.
    HBITMAP b = CreateDIBitmap(dc, &d.info.bmiHeader, CBM_INIT, d.bits.data(),
                               reinterpret_cast<BITMAPINFO*>(&d.info), DIB_RGB_COLORS);
    ASSERT_NE(b, nullptr);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(b->Pixels().Get(x, y), pal->ToDevice(Pic(x, y))) << topDown << x << "," << y;
    // One band of rows only: scan 1 of the bits' memory order.
    b->Pixels().Fill(0);
    // The pointer passed is the start of the band itself, W bytes in, and not the start of the
    // picture.
    const BYTE* scan1 = d.bits.data() + W;
    EXPECT_EQ(SetDIBits(dc, b, 1, 1, scan1, reinterpret_cast<BITMAPINFO*>(&d.info), DIB_RGB_COLORS), 1);
    // Stored row 1 is picture row 1 when top-down, but picture row 2 of four when bottom-up.
    const int row = topDown ? 1 : H - 2;
    EXPECT_EQ(b->Pixels().Get(0, row), pal->ToDevice(Pic(0, row)));
    // Scan 0 was not in the band, so the picture row it stands for keeps the cleared 0.
    EXPECT_EQ(b->Pixels().Get(0, topDown ? 0 : H - 1), 0);
    DeleteObject(b);
  }
}

}  // namespace

namespace {

TEST_F(DibFixture, PolygonFillsPixelCentresInsideAndStyledPensLeaveGaps) {
  HBRUSH brush = CreateSolidBrush(RGB(3, 3, 3));
  HBRUSH b0 = SelectObject(dc, brush);
  SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
  // A square as a polygon fills like the rectangle [2, 6) x [1, 5).
  const POINT sq[4] = {{2, 1}, {6, 1}, {6, 5}, {2, 5}};
  // Polygon joins the last point to the first by itself, so four points make the closed square.
  Polygon(dc, sq, 4);
  int n = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      if (At(x, y)) {
        // The count catches missing pixels and the range check catches stray ones; together they
        // fix the 4 by 4 square exactly.
        ++n;
        EXPECT_TRUE(x >= 2 && x < 6 && y >= 1 && y < 5) << x << "," << y;
      }
  EXPECT_EQ(n, 16);
  // A triangle: rows hold the pixels whose centres lie between its sides.
  std::memset(pixels, 0, 16 * 8);
  const POINT tri[3] = {{8, 0}, {16, 8}, {0, 8}};
  Polygon(dc, tri, 3);
  // A side that runs through a pixel centre counts on the left but not on the right: the centre at
  // 0.5 is filled, the one at 15.5 is not. Row 3 likewise fills columns 4 to 10.
  EXPECT_EQ(RowText(7), "###############.");  // sides at 0.5 and 15.5
  EXPECT_EQ(RowText(3), "....#######.....");  // sides at 4.5 and 11.5
  SelectObject(dc, b0);
  DeleteObject(brush);

  std::memset(pixels, 0, 16 * 8);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(9, 9, 9));
  HPEN p0 = SelectObject(dc, dot);
  // In opaque mode the gaps of a styled pen are painted in the background colour; transparent mode
  // leaves them alone.
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 16, 0);
  // The dots are three pixels on and three off: 0 to 2, 6 to 8 and 12 to 14. The line ends before
  // column 16, so column 15 is one pixel of a gap.
  EXPECT_EQ(RowText(0), "###...###...###.");
  SelectObject(dc, p0);
  DeleteObject(dot);
}

}  // namespace

namespace {

// A thumb picture's background recoloured, as the track bar does: the area of one colour is
// filled, nothing beyond it; a border fill stops at the border.
TEST_F(DibFixture, FloodFillsCoverTheAreaOfAColourOrStopAtABorder) {
  HBRUSH ring = CreateSolidBrush(RGB(200, 200, 200));
  const RECT frame{2, 1, 12, 7};
  FrameRect(dc, &frame, ring);
  // FrameRect was handed the brush without selecting it, so it can be deleted at once.
  DeleteObject(ring);
  HBRUSH fill = CreateSolidBrush(RGB(90, 90, 90));
  HGDIOBJ was = SelectObject(dc, fill);
  // Inside the ring: the black area is filled up to it.
  ASSERT_TRUE(ExtFloodFill(dc, 5, 3, RGB(0, 0, 0), FLOODFILLSURFACE));
  EXPECT_EQ(At(3, 2), 90);
  EXPECT_EQ(At(10, 5), 90);
  EXPECT_EQ(At(2, 1), 200) << "the ring stays";
  EXPECT_EQ(At(0, 0), 0) << "outside the ring stays";
  // From outside, up to the ring's colour: everything outside it.
  ASSERT_TRUE(FloodFill(dc, 0, 0, RGB(200, 200, 200)));
  EXPECT_EQ(At(15, 7), 90);
  EXPECT_EQ(At(2, 1), 200);
  // A start on the border colour fills nothing.
  EXPECT_FALSE(FloodFill(dc, 2, 1, RGB(200, 200, 200)));
  SelectObject(dc, was);
  DeleteObject(fill);
}

}  // namespace
