// The display's conversion of the 8-bit screen: only the changed area is made again, as it is
// or scaled onto a letterboxed frame.
#include "platform/backend/FrameConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

constexpr std::uint32_t kUntouched = 0xDEADBEEFu;

struct Frame {
  Frame(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7 + 1);
  }
  BYTE At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int width, height;
  std::vector<BYTE> pixels;
};

PixelLut TestLut() {
  Palette256 pal;
  for (int i = 0; i < 256; ++i) pal[static_cast<std::size_t>(i)] = Rgb{BYTE(i), BYTE(255 - i), BYTE(i / 2)};
  return MakePixelLut(pal);
}

TEST(FrameConvert, TheTableHoldsEachColourAtItsShifts) {
  Palette256 pal{};
  pal[7] = Rgb{0x12, 0x34, 0x56};
  EXPECT_EQ(MakePixelLut(pal)[7], 0xFF123456u) << "ARGB8888";
  EXPECT_EQ(MakePixelLut(pal, 0, 8, 16, 0)[7], 0x00563412u) << "XBGR8888";
}

TEST(FrameConvert, OnlyTheAreaIsConvertedAndOutsideStaysAsItWas) {
  const Frame f(8, 4);
  const PixelLut lut = TestLut();
  std::vector<std::uint32_t> out(8 * 4, kUntouched);
  const RECT area{2, 1, 5, 3};
  // The output pointer is where the area's corner goes: here a whole frame of the same size.
  ConvertArea(f.pixels.data(), 8, 8, 4, area, lut, out.data() + 1 * 8 + 2, 8 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(out[static_cast<std::size_t>(y * 8 + x)], inside ? lut[f.At(x, y)] : kUntouched)
          << x << "," << y;
    }
  }
  // An area reaching past the frame is cut to it; nothing is written outside.
  std::vector<std::uint32_t> small(3 * 2, kUntouched);
  ConvertArea(f.pixels.data(), 8, 8, 4, RECT{5, 2, 20, 30}, lut, small.data(), 3 * 4);
  EXPECT_EQ(small[0], lut[f.At(5, 2)]);
  EXPECT_EQ(small[5], lut[f.At(7, 3)]);
}

TEST(FrameConvert, TheFrameIsFittedKeepingItsShape) {
  struct Case {
    int outW, outH;
    RECT expected;
  };
  for (const Case& c : {Case{640, 480, RECT{0, 0, 640, 480}}, Case{1280, 960, RECT{0, 0, 1280, 960}},
                        Case{1920, 1080, RECT{240, 0, 1680, 1080}}, Case{800, 800, RECT{0, 100, 800, 700}},
                        Case{0, 480, RECT{}}}) {
    EXPECT_EQ(FitFrame(640, 480, c.outW, c.outH), c.expected) << c.outW << "x" << c.outH;
  }
}

// Every output pixel of the placed frame shows its nearest source pixel; a partial conversion
// makes exactly the output pixels whose source lies in the area, and says where they are.
TEST(FrameConvert, ScaledConversionMakesEveryOutputPixelOfTheAreaAndNoOther) {
  const Frame f(8, 6);
  const PixelLut lut = TestLut();
  struct Case {
    int outW, outH;
  };
  for (const Case& c : {Case{16, 12}, Case{20, 12}, Case{24, 18}, Case{13, 9}, Case{8, 6}, Case{5, 5}}) {
    SCOPED_TRACE(::testing::Message() << c.outW << "x" << c.outH);
    const RECT placed = FitFrame(8, 6, c.outW, c.outH);
    const int pw = placed.right - placed.left, ph = placed.bottom - placed.top;
    auto sourceX = [&](int ox) { return (ox - placed.left) * 8 / pw; };
    auto sourceY = [&](int oy) { return (oy - placed.top) * 6 / ph; };
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.outW * c.outH), kUntouched);
    const RECT all = ConvertAreaScaled(f.pixels.data(), 8, 8, 6, RECT{0, 0, 8, 6}, lut, out.data(),
                                       c.outW * 4, placed);
    EXPECT_EQ(all, placed);
    for (int oy = 0; oy < c.outH; ++oy) {
      for (int ox = 0; ox < c.outW; ++ox) {
        const bool in = ox >= placed.left && ox < placed.right && oy >= placed.top && oy < placed.bottom;
        ASSERT_EQ(out[static_cast<std::size_t>(oy * c.outW + ox)],
                  in ? lut[f.At(sourceX(ox), sourceY(oy))] : kUntouched);
      }
    }
    const RECT area{3, 2, 6, 5};
    std::fill(out.begin(), out.end(), kUntouched);
    const RECT made = ConvertAreaScaled(f.pixels.data(), 8, 8, 6, area, lut, out.data(), c.outW * 4, placed);
    for (int oy = placed.top; oy < placed.bottom; ++oy) {
      for (int ox = placed.left; ox < placed.right; ++ox) {
        const int sx = sourceX(ox), sy = sourceY(oy);
        const bool fromArea = sx >= area.left && sx < area.right && sy >= area.top && sy < area.bottom;
        const bool inMade = ox >= made.left && ox < made.right && oy >= made.top && oy < made.bottom;
        ASSERT_EQ(fromArea, inMade) << ox << "," << oy;
        ASSERT_EQ(out[static_cast<std::size_t>(oy * c.outW + ox)], fromArea ? lut[f.At(sx, sy)] : kUntouched);
      }
    }
  }
}

// A frame doubled onto a window, large enough to be written past the caches, has the same
// pixels as the nearest-pixel rule wherever its rows land: on 16-byte boundaries, 8 past one
// (an even left edge), 4 past (an odd one), with rows whose pitch is no multiple of 16, whole
// and in part; nothing outside what it says it made changes.
TEST(FrameConvert, ALargeDoubledFrameHasTheSamePixelsWhereverItsRowsLand) {
  const Frame f(640, 480);
  const PixelLut lut = TestLut();
  struct Case {
    int outW, outH, pitchPixels;
    RECT area;
  } cases[] = {
      {1280, 960, 1280, RECT{0, 0, 640, 480}},
      {1284, 960, 1284, RECT{0, 0, 640, 480}},  // left edge at 2: rows 8 bytes past a boundary
      {1282, 960, 1282, RECT{0, 0, 640, 480}},  // left edge at 1: 4 bytes past
      {1280, 960, 1282, RECT{0, 0, 640, 480}},  // rows 8 bytes apart from the boundaries' phase
      {1280, 960, 1280, RECT{3, 5, 637, 470}},  // a large part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.outW << "x" << c.outH << " pitch " << c.pitchPixels << " area "
                                      << c.area.left << "," << c.area.top << "-" << c.area.right << "," << c.area.bottom);
    const RECT placed = FitFrame(640, 480, c.outW, c.outH);
    ASSERT_EQ(placed.right - placed.left, 1280);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.pitchPixels) * c.outH + 4, kUntouched);
    std::uint32_t* base = out.data();  // the window's pixels start on a 16-byte boundary
    while (reinterpret_cast<std::uintptr_t>(base) % 16 != 0) ++base;
    const RECT made = ConvertAreaScaled(f.pixels.data(), 640, 640, 480, c.area, lut, base, c.pitchPixels * 4, placed);
    EXPECT_EQ(made, (RECT{placed.left + 2 * c.area.left, placed.top + 2 * c.area.top, placed.left + 2 * c.area.right,
                          placed.top + 2 * c.area.bottom}));
    for (int oy = 0; oy < c.outH; ++oy) {
      for (int ox = 0; ox < c.pitchPixels; ++ox) {
        const bool in = ox >= made.left && ox < made.right && oy >= made.top && oy < made.bottom;
        const std::uint32_t want = in ? lut[f.At((ox - placed.left) / 2, (oy - placed.top) / 2)] : kUntouched;
        ASSERT_EQ(base[static_cast<std::size_t>(oy) * c.pitchPixels + ox], want) << ox << "," << oy;
      }
    }
  }
}

}  // namespace
