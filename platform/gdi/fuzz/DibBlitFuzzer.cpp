// DIB headers handed to the blits meet any fields: a header, a colour table and the source and
// destination rectangles from the input, with bits of exactly the size the header gives (as a
// caller holds them). StretchDIBits and SetDIBitsToDevice read only those bits and the table,
// and write only the destination's pixels, whatever the sizes, rectangles and row order.
#include "platform/gdi/DeviceContext.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  template <typename T>
  T Take() {
    T v{};
    if (at + sizeof v <= size) std::memcpy(&v, data + at, sizeof v);
    at += sizeof v;
    return v;
  }
};

// A memory context on a 40 by 30 DIB section, made once.
struct Destination {
  HDC dc = nullptr;
  Destination() {
    BITMAPINFO256 info{};
    info.bmiHeader.biWidth = 40;
    info.bmiHeader.biHeight = -30;
    for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Destination destination;
  Reader in{data, size};
  BITMAPINFOHEADER header;
  header.biSize = 40 + in.Take<std::uint8_t>() % 85;
  header.biWidth = in.Take<std::int32_t>();
  header.biHeight = in.Take<std::int32_t>();
  header.biBitCount = in.Take<std::uint8_t>() & 1 ? 1 : 8;
  header.biCompression = in.Take<std::uint8_t>() % 8 == 0 ? 1 : 0;
  header.biClrUsed = in.Take<std::uint16_t>();
  const UINT usage = in.Take<std::uint8_t>() % 3;
  int r[8];
  for (int& v : r) v = in.Take<std::int16_t>();
  const UINT startScan = in.Take<std::uint16_t>(), scanLines = in.Take<std::uint16_t>();
  // The header, then the table the reader may take: up to 256 entries after biSize bytes.
  std::vector<BYTE> info(header.biSize + 256 * 4);
  std::memcpy(info.data(), &header, sizeof header);
  for (std::size_t i = sizeof header; i < info.size(); ++i) info[i] = in.Take<std::uint8_t>();
  // Bits as the header sizes them, for pictures small enough to hold (4 M pixels).
  const long long width = header.biWidth, height = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
  if (width <= 0 || height == 0 || width * height > (1 << 22)) return 0;
  const std::size_t stride = std::size_t((width * header.biBitCount + 31) / 32 * 4);
  std::vector<BYTE> bits(stride * std::size_t(height));
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 37);
  const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
  StretchDIBits(destination.dc, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], bits.data(), bi, usage, SRCCOPY);
  StretchDIBits(destination.dc, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], bits.data(), bi, usage, SRCAND);
  // The rows handed over are those from startScan on, at most scanLines of them.
  const std::size_t firstScan = std::min<std::size_t>(startScan, std::size_t(height));
  const std::size_t scans = std::min<std::size_t>(scanLines, std::size_t(height) - firstScan);
  std::vector<BYTE> band(bits.begin() + std::ptrdiff_t(firstScan * stride),
                         bits.begin() + std::ptrdiff_t((firstScan + scans) * stride));
  SetDIBitsToDevice(destination.dc, r[0], r[1], DWORD(std::uint16_t(r[2])), DWORD(std::uint16_t(r[3])), r[4], r[5],
                    startScan, scanLines, band.empty() ? bits.data() : band.data(), bi, usage);
  return 0;
}
