/*
 * Takes PCX files apart into header, palette and a view of the bits, and builds them from 8-bit
 * pixels. ParsePcxHeader has to run first: ReadPcxPalette sizes the colour table by its depth, and
 * PcxBitsView passes its offset and length on to the decoder. The view points into the caller's
 * data, which must outlive it.
 */
#include "framework/formats/XPcxFormat.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <limits>

namespace {

// Goes through SHORT to keep the sign, so the bytes FF FF give -1 and a hot spot can be negative.
int Word(const BYTE* p) { return SHORT(WORD(p[0] | (p[1] << 8))); }

void PutWord(BYTE* p, LONG v) {
  p[0] = BYTE(v & 0xFF);
  p[1] = BYTE((v >> 8) & 0xFF);
}

}  // namespace

XPcxHeader ParsePcxHeader(const BYTE* data, std::size_t size) {
  if (!data || size < kPcxHeaderSize) throw CResourceException("PCX picture shorter than its header");
  XPcxHeader h;
  LONG bitsPerPixel = data[3];
  LONG xMin = Word(data + 4), yMin = Word(data + 6);
  LONG xMax = Word(data + 8), yMax = Word(data + 10);
  LONG planes = data[65];
  LONG planeLine = Word(data + 66);
  // Both edges belong to the picture: -5 to 4 makes 10 columns.
  h.width = xMax - xMin + 1;
  h.height = yMax - yMin + 1;
  h.depth = bitsPerPixel * planes;
  h.bytesPerLine = planes * planeLine;
  h.hotSpotX = xMin;
  h.hotSpotY = yMin;
  h.bitsOffset = kPcxHeaderSize;
  // This takes in a palette at the end as well; decoding is limited by the rows and not by where
  // the palette starts.
  h.bitsLength = size - kPcxHeaderSize;
  // Width and height are kept in 16 bits.
  if (h.width > std::numeric_limits<SHORT>::max() || h.height > std::numeric_limits<SHORT>::max())
    throw CResourceException("PCX picture too large");
  CheckPcxGeometry(h.width, h.height, h.depth, h.bytesPerLine);
  return h;
}

std::vector<XPcxRgb> ReadPcxPalette(const BYTE* data, std::size_t size, const XPcxHeader& h) {
  std::vector<XPcxRgb> colors;
  if (h.depth > 8) return colors;
  // The geometry check has made the depth at least 1, so the shift gives 2 to 256 colours.
  std::size_t n = std::size_t(1) << h.depth;
  if (size < kPcxHeaderSize + 3 * n) throw CResourceException("PCX picture without its palette");
  // A 256-colour palette follows a 0x0C byte at the end of the file; without it the last
  // bytes are picture bits, not colours.
  if (n == 256 && (size < kPcxHeaderSize + 769 || data[size - 769] != 0x0C))
    throw CResourceException("PCX picture without its palette");
  // Counted back from the end: 768 bytes for 256 colours, which is just behind the marker, or 48
  // bytes for 16 colours.
  const BYTE* p = data + size - 3 * n;
  colors.resize(n);
  for (auto& c : colors) {
    c.red = p[0];
    c.green = p[1];
    c.blue = p[2];
    p += 3;
  }
  return colors;
}

XPcxRleView PcxBitsView(const BYTE* data, const XPcxHeader& h) {
  return {data + h.bitsOffset, h.bitsLength, h.width, h.height, h.bytesPerLine, h.depth};
}

std::vector<BYTE> EncodePcx(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height,
                            LONG hotSpotX, LONG hotSpotY, const std::vector<XPcxRgb>& palette) {
  // The far edge is stored too and must fit a signed word: a hot spot of 32000 with a width of
  // 1000 would end at 32999 and is refused.
  if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF ||
      hotSpotX < -0x8000 || hotSpotY < -0x8000 || hotSpotX + width - 1 > 0x7FFF ||
      hotSpotY + height - 1 > 0x7FFF)
    throw CResourceException("picture size or hot spot out of range for PCX");
  // Rounds up to even, so 5 becomes 6. A width of 32767 becomes 32768, which the reader would take
  // as negative, hence the next check.
  LONG bytesPerLine = width + (width & 1);
  if (bytesPerLine > std::numeric_limits<SHORT>::max())
    throw CResourceException("a PCX line of " + std::to_string(width) + " pixels takes " +
                             std::to_string(bytesPerLine) + " bytes, more than the format's 32767");
  std::vector<BYTE> out(kPcxHeaderSize, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version 3.0 with a palette
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  PutWord(&out[4], hotSpotX);
  PutWord(&out[6], hotSpotY);
  PutWord(&out[8], hotSpotX + width - 1);
  PutWord(&out[10], hotSpotY + height - 1);
  PutWord(&out[12], 72);
  PutWord(&out[14], 72);
  out[65] = 1;  // planes
  PutWord(&out[66], bytesPerLine);
  PutWord(&out[68], 1);  // colour palette
  std::vector<BYTE> bits = EncodePcxBits(pixels, stride, width, height, bytesPerLine);
  out.insert(out.end(), bits.begin(), bits.end());
  // The marker and the full 768 bytes must come last, because ReadPcxPalette finds them by their
  // distance from the end.
  out.push_back(0x0C);
  std::size_t at = out.size();
  out.resize(at + 768, 0);
  for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i) {
    out[at + 3 * i] = palette[i].red;
    out[at + 3 * i + 1] = palette[i].green;
    out[at + 3 * i + 2] = palette[i].blue;
  }
  return out;
}
