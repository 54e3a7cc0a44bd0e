// Decoding run-length pictures: a 640 by 480 background into a map of its size (the fast path)
// and a clipped draw through the row index, and a sprite remapped into a larger map.
#include "framework/formats/XPcxFormat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Flat bands and runs like the program's art, with some single pixels.
std::vector<BYTE> Picture(LONG w, LONG h) {
  std::vector<BYTE> px(std::size_t(w * h));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      px[std::size_t(y * w + x)] = BYTE(((x / 40 + y / 30) % 2 ? 20 : 30) + ((x * y) % 97 == 0 ? 7 : 0));
  return px;
}

struct Fixture {
  explicit Fixture(LONG w, LONG h) : file(Encode(w, h)), header(ParsePcxHeader(file.data(), file.size())) {}
  static std::vector<BYTE> Encode(LONG w, LONG h) {
    auto px = Picture(w, h);
    return EncodePcx(px.data(), w, w, h, 0, 0, std::vector<XPcxRgb>(256));
  }
  std::vector<BYTE> file;
  XPcxHeader header;
};

void BM_WholeBackground(benchmark::State& state) {
  Fixture f(640, 480);
  std::vector<BYTE> out(640 * 480);
  std::vector<std::uint32_t> index;
  XPcxTarget t{out.data(), 640, 640, 480};
  for (auto _ : state) {
    DecodePcxBits(PcxBitsView(f.file.data(), f.header), index, t, RECT{0, 0, 640, 480},
                  RECT{0, 0, 640, 480}, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_WholeBackground);

void BM_ClippedBackground(benchmark::State& state) {
  Fixture f(640, 480);
  std::vector<BYTE> out(640 * 480);
  std::vector<std::uint32_t> index;
  XPcxTarget t{out.data(), 640, 640, 480};
  for (auto _ : state) {
    // The lower right quarter of the picture, as a damaged area is redrawn.
    DecodePcxBits(PcxBitsView(f.file.data(), f.header), index, t, RECT{320, 240, 640, 480},
                  RECT{320, 240, 640, 480}, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_ClippedBackground);

void BM_RemappedSprite(benchmark::State& state) {
  Fixture f(64, 64);
  std::vector<BYTE> out(640 * 480);
  std::vector<std::uint32_t> index;
  BYTE remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = BYTE(255 - i);
  XPcxTarget t{out.data(), 640, 640, 480};
  for (auto _ : state) {
    DecodePcxBits(PcxBitsView(f.file.data(), f.header), index, t, RECT{0, 0, 64, 64},
                  RECT{100, 100, 164, 164}, remap);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_RemappedSprite);

}  // namespace
