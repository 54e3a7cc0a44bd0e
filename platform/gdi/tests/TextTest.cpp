#include "platform/gdi/FontFace.h"
#include "platform/gdi/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace platform;

namespace {

// A memory context on a 200 by 60 monochrome bitmap, black, drawing white text.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(W, H, 1, 1, nullptr);
    old = SelectObject(dc, bmp);
    LOGFONT lf;
    lf.lfHeight = -16;
    font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr) << "DejaVuSans.ttf is needed (fonts-dejavu-core)";
    oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(font);
  }
  // The box of the set pixels; empty when none is set.
  RECT Inked() const {
    RECT r{W, H, 0, 0};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (bmp->Pixels().Get(x, y)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right ? r : RECT{};
  }
  void Clear() { bmp->Pixels().Fill(0); }

  static constexpr int W = 200, H = 60;
  HDC dc = nullptr;
  HBITMAP bmp = nullptr, old = nullptr;
  HFONT font = nullptr, oldFont = nullptr;
};

TEST_F(TextTest, ExtentsGrowWithTheTextAndTheFont) {
  SIZE a, b, c;
  ASSERT_TRUE(GetTextExtentPoint32(dc, "i", 1, &a));
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Wide text", -1, &b));
  EXPECT_GT(a.cx, 0);
  EXPECT_GT(b.cx, 5 * a.cx);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(b.cy, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 16);  // the character height is 16: the cell is taller
  EXPECT_LE(tm.tmHeight, 22);
  // A bold face of the same height is wider; a positive height is the cell height.
  LOGFONT lf;
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirect(&lf);
  HFONT prev = SelectObject(dc, bold);
  GetTextExtentPoint32(dc, "Wide text", -1, &c);
  EXPECT_GT(c.cx, b.cx);
  LOGFONT back;
  EXPECT_EQ(GetObject(bold, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfHeight, -16);
  SelectObject(dc, prev);
  DeleteObject(bold);
  lf.lfWeight = FW_NORMAL;
  lf.lfHeight = 30;
  HFONT cell = CreateFontIndirect(&lf);
  prev = SelectObject(dc, cell);
  GetTextMetrics(dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 30, 1);
  SelectObject(dc, prev);
  DeleteObject(cell);
}

TEST_F(TextTest, GlyphPixelsLandInsideTheTextBox) {
  SIZE ext;
  GetTextExtentPoint32(dc, "Hello", 5, &ext);
  ASSERT_TRUE(TextOut(dc, 20, 10, "Hello", 5));
  const RECT ink = Inked();
  ASSERT_FALSE(IsRectEmpty(&ink));
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.right, 20 + ext.cx);
  EXPECT_LE(ink.bottom, 10 + ext.cy);
  // The capital H fills most of the ascent: its top is near the top of the cell.
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_LE(ink.top - 10, tm.tmInternalLeading + 2);
  EXPECT_LE(ink.bottom, 10 + tm.tmAscent);  // no descenders in "Hello"
  // Baseline alignment puts the same ink tmAscent higher.
  Clear();
  SetTextAlign(dc, TA_BASELINE);
  TextOut(dc, 20, 10 + tm.tmAscent, "Hello", 5);
  const RECT ink2 = Inked();
  EXPECT_EQ(ink2, ink);
  SetTextAlign(dc, TA_TOP);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheCell) {
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  SIZE ext;
  GetTextExtentPoint32(dc, "ab", 2, &ext);
  TextOut(dc, 5, 5, "ab", 2);
  EXPECT_EQ(bmp->Pixels().Get(5, 5), 1);
  EXPECT_EQ(bmp->Pixels().Get(5 + ext.cx - 1, 5 + ext.cy - 1), 1);
  EXPECT_EQ(bmp->Pixels().Get(5 + ext.cx, 5), 0);
  EXPECT_EQ(bmp->Pixels().Get(4, 5), 0);
}

TEST_F(TextTest, DrawTextAlignsMeasuresAndBreaks) {
  SIZE ext;
  GetTextExtentPoint32(dc, "Hi", 2, &ext);
  struct Case { UINT format; int left; };
  RECT r{0, 0, W, H};
  for (const Case& c : {Case{DT_LEFT, 0}, Case{DT_CENTER, (W - ext.cx) / 2}, Case{DT_RIGHT, W - ext.cx}}) {
    Clear();
    RECT q = r;
    DrawText(dc, "Hi", -1, &q, c.format | DT_SINGLELINE);
    const RECT ink = Inked();
    EXPECT_GE(ink.left, c.left) << c.format;
    EXPECT_LE(ink.right, c.left + ext.cx) << c.format;
    EXPECT_LE(ink.left - c.left, 3) << c.format;
  }
  // Vertical centring of a single line.
  Clear();
  RECT q = r;
  const int h = DrawText(dc, "Hi", -1, &q, DT_SINGLELINE | DT_VCENTER);
  EXPECT_GT(Inked().top, H / 2 - ext.cy);
  EXPECT_GT(h, ext.cy);
  // Measuring: one line gives its extent; word breaks in a narrow box give several lines.
  RECT calc{0, 0, W, 0};
  EXPECT_EQ(DrawText(dc, "Hi", -1, &calc, DT_CALCRECT | DT_SINGLELINE), ext.cy);
  EXPECT_EQ(calc.right, ext.cx);
  Clear();
  SIZE word;
  GetTextExtentPoint32(dc, "alpha beta", -1, &word);
  RECT narrow{0, 0, word.cx - 1, 0};
  EXPECT_EQ(DrawText(dc, "alpha beta", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 2 * ext.cy);
  RECT lines{0, 0, 0, 0};
  EXPECT_EQ(DrawText(dc, "one\ntwo\r\nthree", -1, &lines, DT_CALCRECT), 3 * ext.cy);
  // Drawing is cut to the rectangle.
  Clear();
  RECT small{0, 0, 10, 10};
  DrawText(dc, "Clipped text", -1, &small, DT_SINGLELINE);
  const RECT ink = Inked();
  EXPECT_LE(ink.right, 10);
  EXPECT_LE(ink.bottom, 10);
}

TEST_F(TextTest, PrefixUnderlinesTheNextCharacterUnlessNoPrefix) {
  RECT r{0, 0, W, H};
  DrawText(dc, "&Yes", -1, &r, DT_SINGLELINE);
  const RECT withPrefix = Inked();
  Clear();
  DrawText(dc, "Yes", -1, &r, DT_SINGLELINE);
  const RECT plain = Inked();
  EXPECT_GT(withPrefix.bottom, plain.bottom);  // the underline sits below the baseline
  EXPECT_EQ(withPrefix.left, plain.left);
  Clear();
  SIZE amp;
  GetTextExtentPoint32(dc, "&Yes", -1, &amp);
  RECT calc{0, 0, W, 0};
  DrawText(dc, "&Yes", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.right, amp.cx);
}

TEST(TextDecodeTest, Utf8AndWindows1252) {
  EXPECT_EQ(DecodeText("abc", -1), U"abc");
  EXPECT_EQ(DecodeText("\xC3\xA9t\xC3\xA9", -1), U"\u00E9t\u00E9");
  EXPECT_EQ(DecodeText("\xE9t\xE9", -1), U"\u00E9t\u00E9");  // not UTF-8: Windows-1252
  EXPECT_EQ(DecodeText("\x80", 1), U"\u20AC");
  EXPECT_EQ(DecodeText("ab\0cd", 5), (std::u32string{U'a', U'b', 0, U'c', U'd'}));
  EXPECT_EQ(DecodeText("\xC3", 1), U"\u00C3");  // cut sequence
}

}  // namespace

namespace {

TEST_F(TextTest, EllipsisAndExtTextOutOptions) {
  SIZE full;
  GetTextExtentPoint32(dc, "A long line of text", -1, &full);
  RECT box{0, 0, full.cx / 2, H};
  DrawText(dc, "A long line of text", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(Inked().right, full.cx / 2);
  Clear();
  // ETO_OPAQUE fills the rectangle; ETO_CLIPPED keeps the text inside it.
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  RECT r{10, 10, 30, 20};
  ExtTextOut(dc, 10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "Clipped words", 13, nullptr);
  EXPECT_EQ(Inked(), r);
  EXPECT_EQ(bmp->Pixels().Get(31, 12), 0);
  Clear();
  SetTextColor(dc, RGB(255, 255, 255));
  const INT dx[3] = {20, 20, 20};
  ExtTextOut(dc, 0, 0, 0, nullptr, "iii", 3, dx);
  const RECT ink = Inked();
  EXPECT_GE(ink.right - ink.left, 40);  // spread out by the advances given
}

}  // namespace
