// The hot paths of the drawing layer: DIBs to the screen, blits and text. The copies report
// their time as a ratio to a memcpy of the screen rows they write ("x_memcpy").
#include "platform/gdi/Screen.h"
#include "platform/gdi/Text.h"
#include "platform/testing/MemcpyReference.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

// Gives each benchmark a screen DC with a realized 256-entry palette and one 8-bit test image,
// described by two headers: info with colours in its table, indexInfo with palette indices.
struct ScreenSetup {
  ScreenSetup() {
    std::vector<PALETTEENTRY> e(256);
    // Entries outside the static system colours are marked PC_RESERVED, which keeps other
    // palettes' colours from being matched to them.
    for (int i = 0; i < 256; ++i)
      e[static_cast<std::size_t>(i)] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2),
                                                    Screen::IsStatic(i) ? BYTE(0) : PC_RESERVED};
    pal = CreatePalette(e.data(), 256);
    dc = CreateScreenDC();
    SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    info.bmiHeader.biWidth = kScreenWidth;
    // A negative height makes the DIB top-down, so its first row is the top row of the screen.
    info.bmiHeader.biHeight = -kScreenHeight;
    // RGBQUAD stores blue first and PALETTEENTRY red first, hence the named fields.
    for (int i = 0; i < 256; ++i)
      info.bmiColors[i] = RGBQUAD{e[static_cast<std::size_t>(i)].peBlue,
                                  e[static_cast<std::size_t>(i)].peGreen,
                                  e[static_cast<std::size_t>(i)].peRed, 0};
    indexInfo = info;
    // DIB_PAL_COLORS reads the colour table as 16-bit palette indices, so the copied colours are
    // overwritten with the identity: pixel value 5 means palette entry 5.
    auto* idx = reinterpret_cast<WORD*>(indexInfo.bmiColors);
    for (int i = 0; i < 256; ++i) idx[i] = static_cast<WORD>(i);
    bits.resize(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, every run of 256
    // pixels holds each value once.
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7);
  }
  ~ScreenSetup() {
    // The palette must be out of the DC before it is deleted, so the stock one takes its place
    // first.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    DeleteObject(pal);
  }
  HPALETTE pal;
  HDC dc;
  BITMAPINFO256 info{};
  BITMAPINFO256 indexInfo{};
  std::vector<BYTE> bits;
};

void BM_StretchDIBitsFullScreenIndices(benchmark::State& state) {
  ScreenSetup s;
  platform::testing::MemcpyRatio ratio(state, kScreenHeight, kScreenWidth);
  for (auto _ : state) {
    StretchDIBits(s.dc, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight,
                  s.bits.data(), reinterpret_cast<BITMAPINFO*>(&s.indexInfo), DIB_PAL_COLORS,
                  SRCCOPY);
    // Makes the compiler treat memory as read and written, so the copying cannot be dropped or
    // moved out of the loop.
    benchmark::ClobberMemory();
  }
  ratio.Report();
}
BENCHMARK(BM_StretchDIBitsFullScreenIndices);

// Same picture as the index run, but the table holds RGB values, so colours have to be related to
// the screen's palette.
void BM_StretchDIBitsFullScreenColours(benchmark::State& state) {
  ScreenSetup s;
  platform::testing::MemcpyRatio ratio(state, kScreenHeight, kScreenWidth);
  for (auto _ : state) {
    StretchDIBits(s.dc, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight,
                  s.bits.data(), reinterpret_cast<BITMAPINFO*>(&s.info), DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}
BENCHMARK(BM_StretchDIBitsFullScreenColours);

void BM_StretchDIBitsDoubled(benchmark::State& state) {
  ScreenSetup s;
  // Halving the header alone is enough: the source is then read as a smaller image from the front
  // of the same bits, and each pixel covers two by two on the screen.
  s.indexInfo.bmiHeader.biWidth = kScreenWidth / 2;
  s.indexInfo.bmiHeader.biHeight = -kScreenHeight / 2;
  platform::testing::MemcpyRatio ratio(state, kScreenHeight, kScreenWidth);
  for (auto _ : state) {
    StretchDIBits(s.dc, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth / 2,
                  kScreenHeight / 2, s.bits.data(), reinterpret_cast<BITMAPINFO*>(&s.indexInfo),
                  DIB_PAL_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}
BENCHMARK(BM_StretchDIBitsDoubled);

void BM_BitBltMemoryToScreen(benchmark::State& state) {
  ScreenSetup s;
  HDC mem = CreateCompatibleDC(s.dc);
  HBITMAP bmp = CreateCompatibleBitmap(s.dc, kScreenWidth, kScreenHeight);
  // The former bitmap is kept because it must be selected back before the DC and bmp are deleted;
  // a bitmap still selected in a DC cannot be deleted.
  HBITMAP old = SelectObject(mem, bmp);
  const DWORD rop = static_cast<DWORD>(state.range(0));
  platform::testing::MemcpyRatio ratio(state, kScreenHeight, kScreenWidth);
  for (auto _ : state) {
    BitBlt(s.dc, 0, 0, kScreenWidth, kScreenHeight, mem, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  ratio.Report();
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}
// Runs once per raster operation. SRCINVERT XORs into the screen, so it must read the destination
// too, which SRCCOPY need not.
BENCHMARK(BM_BitBltMemoryToScreen)->Arg(SRCCOPY)->Arg(SRCINVERT);

void BM_DrawTextParagraph(benchmark::State& state) {
  ScreenSetup s;
  SetBkMode(s.dc, TRANSPARENT);
  const char* text =
      "A triangle has three sides and three corners. When all three sides are equal, so are "
      "its three angles, and each of them is sixty degrees.";
  for (auto _ : state) {
    // Built anew on each pass because DrawText takes the rectangle by a pointer it may write
    // through.
    RECT r{20, 20, 320, 200};
    benchmark::DoNotOptimize(DrawText(s.dc, text, -1, &r, DT_WORDBREAK | DT_CENTER));
  }
}
BENCHMARK(BM_DrawTextParagraph);

}  // namespace
