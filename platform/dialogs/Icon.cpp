/*
 * Decodes uncompressed bitmap files into rows of colours with a mask, and draws them pixel by
 * pixel. LoadIcon finds the resource, has ReadIconBitmap decode it and keeps the result for the
 * run, so the handle it returns stays valid for DrawIcon. ReadIconBitmap checks sizes and offsets
 * before it reads the colour table or pixels; its IconError ends in LoadIcon as a null handle.
 */
#include "platform/dialogs/Icon.h"

#include "platform/machine/ExeResources.h"

#include <cstdio>
#include <map>
#include <memory>

namespace platform {
namespace {

// Lowest byte first: 28 00 00 00 (hex) gives 40. The bytes go through unsigned char, since a
// negative char would fill the upper bits with ones. The caller makes sure that four bytes are
// there.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned U16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

}  // namespace

IconImage ReadIconBitmap(std::string_view b) {
  // 54 bytes are the 14 of the file header and the 40 of the smallest info header taken, so the
  // fixed fields below can be read.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw IconError("not a bitmap file");
  const std::uint32_t dataAt = U32(b, 10);
  const std::uint32_t headerSize = U32(b, 14);
  if (headerSize < 40 || headerSize > b.size() - 14) throw IconError("bad bitmap header");
  const std::int32_t w = static_cast<std::int32_t>(U32(b, 18));
  const std::int32_t h0 = static_cast<std::int32_t>(U32(b, 22));
  const unsigned bits = U16(b, 28);
  const std::uint32_t compression = U32(b, 30);
  std::uint32_t colours = U32(b, 46);
  if (compression != 0) throw IconError("compressed bitmaps are not read");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) throw IconError("bad bits per pixel");
  const bool topDown = h0 < 0;
  // Widened before the sign is turned, because the lowest 32-bit value has no positive
  // counterpart.
  const std::int64_t h = topDown ? -static_cast<std::int64_t>(h0) : h0;
  if (w <= 0 || h <= 0 || w > 256 || h > 256) throw IconError("an icon of 1 to 256 pixels each way is needed");
  if (bits <= 8) {
    // Zero stands for a full table, 16 entries at 4 bits.
    if (colours == 0) colours = 1u << bits;
    if (colours > (1u << bits)) throw IconError("too many colours");
  } else {
    colours = 0;
  }
  const std::size_t tableAt = 14 + headerSize;
  if (tableAt + static_cast<std::size_t>(colours) * 4 > b.size()) throw IconError("the colour table is cut short");
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which gives 271 / 32 = 8
  // words, or 32 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  if (dataAt > b.size() || b.size() - dataAt < stride * static_cast<std::size_t>(h)) throw IconError("the pixels are cut short");
  IconImage img;
  img.width = w;
  img.height = static_cast<int>(h);
  img.pixels.resize(static_cast<std::size_t>(w * h));
  img.opaque.resize(img.pixels.size());
  auto entry = [&](std::uint32_t i) -> COLORREF {
    // A pixel can name an entry past a short table; it becomes black.
    if (i >= colours) return RGB(0, 0, 0);
    const std::size_t at = tableAt + i * 4;
    return RGB(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]), static_cast<unsigned char>(b[at]));
  };
  for (std::int64_t y = 0; y < h; ++y) {
    // Rows are stored from the bottom unless the height is negative: with 32 rows, y = 0 reads
    // stored row 31.
    const std::size_t row = dataAt + stride * static_cast<std::size_t>(topDown ? y : h - 1 - y);
    for (std::int32_t x = 0; x < w; ++x) {
      COLORREF c = 0;
      if (bits == 24 || bits == 32) {
        const std::size_t at = row + static_cast<std::size_t>(x) * (bits / 8);
        c = RGB(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]), static_cast<unsigned char>(b[at]));
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const unsigned byte = static_cast<unsigned char>(b[row + bit / 8]);
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        c = entry((byte >> shift) & ((1u << bits) - 1));
      }
      const std::size_t i = static_cast<std::size_t>(y * w + x);
      img.pixels[i] = c;
      img.opaque[i] = c != RGB(255, 0, 255);
    }
  }
  return img;
}

}  // namespace platform

HICON LoadIcon(HINSTANCE, int id) {
  // Only decoded icons are kept, so a failing id is tried again at each call.
  static std::map<int, std::unique_ptr<platform::IconImage>> loaded;
  if (auto it = loaded.find(id); it != loaded.end()) return it->second.get();
  const platform::ExeResource* r = platform::FindExeResource(platform::ExeResType::Icon, static_cast<UINT>(id));
  if (!r) return nullptr;
  try {
    auto img = std::make_unique<platform::IconImage>(
        platform::ReadIconBitmap(std::string_view(reinterpret_cast<const char*>(r->data), r->size)));
    return (loaded[id] = std::move(img)).get();
  } catch (const platform::IconError& e) {
    std::fprintf(stderr, "icon %d: %s\n", id, e.what());
    return nullptr;
  }
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (!dc || !icon) return FALSE;
  for (int row = 0; row < icon->height; ++row) {
    for (int col = 0; col < icon->width; ++col) {
      const std::size_t i = static_cast<std::size_t>(row * icon->width + col);
      if (icon->opaque[i]) SetPixelV(dc, x + col, y + row, icon->pixels[i]);
    }
  }
  return TRUE;
}
