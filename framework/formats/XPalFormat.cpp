/*
 * Reads and writes colour tables, brightening the colours on the way in. Reading starts with
 * PalEntryCount, whose length check must pass before the layout word is fetched; the entries are
 * then bounded by the data and each channel goes through MultiplyChannel. Encoding applies no
 * multipliers.
 */
#include "framework/formats/XPalFormat.h"

#include "platform/base/Exceptions.h"

namespace {

WORD Le16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

}  // namespace

BYTE MultiplyChannel(BYTE channel, float multiplier) {
  // The product is formed from the single-precision factor without rounding it back to single
  // precision, then cut toward zero: 100 * 1.15f gives 114.
  double product = double(channel) * double(multiplier);
  // Written as a negation so that a NaN product, for which the comparison is false, also gives 255
  // and does not reach the cast.
  if (!(product < 255.0)) return 255;
  if (product <= 0.0) return 0;
  return BYTE(product);
}

int PalEntryCount(const BYTE* data, std::size_t size) {
  if (!data || size < kPalHeaderSize) throw CResourceException("colour table shorter than its header");
  return Le16(data + 4);
}

int ReadPalColors(const BYTE* data, std::size_t size, const XColorMultipliers& m,
                  XColorQuad out[256]) {
  int count = PalEntryCount(data, size);
  // The stored count can be as high as 65,535, but `out` has room for 256.
  if (count > 256) count = 256;
  for (int i = 0; i < 256; ++i) out[i] = XColorQuad{};
  WORD layout = Le16(data + 6);
  // The clamped count is still answered here, and the entry bytes are not checked because none are
  // read.
  if (layout < 1 || layout > 4) return count;
  const std::size_t bytes = (layout == 1 || layout == 3) ? 3 : 4;
  // The division counts whole entries only: 10 bytes at 3 each hold 3. The subtraction cannot
  // wrap, as PalEntryCount has refused anything shorter than the header.
  if ((size - kPalHeaderSize) / bytes < std::size_t(count))
    throw CResourceException("colour table entries pass the end of the data");
  const bool rgb = layout <= 2;
  const BYTE* p = data + kPalHeaderSize;
  for (int i = 0; i < count; ++i, p += bytes) {
    BYTE r = rgb ? p[0] : p[2];
    BYTE g = p[1];
    BYTE b = rgb ? p[2] : p[0];
    out[i] = XColorQuad{MultiplyChannel(b, m.blue), MultiplyChannel(g, m.green),
                        MultiplyChannel(r, m.red), 0};
  }
  return count;
}

WORD PalLayout(const BYTE* data, std::size_t size) {
  // Called for its length check alone; the count is dropped.
  PalEntryCount(data, size);
  return Le16(data + 6);
}

std::vector<BYTE> EncodePal(const XColorQuad* colors, std::size_t count, WORD layout) {
  if (layout < 1 || layout > 4) throw CResourceException("colour table layout must be 1 to 4");
  if (count > 256) throw CResourceException("colour table of more than 256 colours");
  const std::size_t bytes = (layout == 1 || layout == 3) ? 3 : 4;
  const bool rgb = layout <= 2;
  std::vector<BYTE> out(kPalHeaderSize + count * bytes, 0);
  out[0] = 'P';
  out[1] = 'A';
  out[2] = 'L';
  out[3] = ' ';
  // 256 colours are stored as the bytes 0 and 1.
  out[4] = BYTE(count & 0xFF);
  out[5] = BYTE(count >> 8);
  out[6] = BYTE(layout);
  BYTE* p = out.data() + kPalHeaderSize;
  for (std::size_t i = 0; i < count; ++i, p += bytes) {
    const XColorQuad& c = colors[i];
    p[0] = rgb ? c.red : c.blue;
    p[1] = c.green;
    p[2] = rgb ? c.blue : c.red;
  }
  return out;
}
