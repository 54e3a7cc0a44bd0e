/*
 * Decodes and encodes run-length rows of 8-bit pixels. DecodePcxBits clips the request and then
 * takes one of two paths: DecodeWhole streams a complete picture from its first byte, while a
 * partial draw starts each row at its offset from BuildPcxRowIndex. The index lives in the
 * caller's vector, so later draws of the same picture need not scan again. The index and both
 * decoders must count columns alike, or rows would start in the wrong place.
 */
#include "framework/formats/XPcxRle.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>

// The last check works in bits, so that packed depths count properly: 10 pixels of 4 bits need 40
// bits, and 5 bytes per line pass where 4 do not.
void CheckPcxGeometry(LONG width, LONG height, LONG depth, LONG bytesPerLine) {
  if (width < 1 || height < 1) throw CResourceException("picture of no size");
  if (depth < 1 || bytesPerLine < 1) throw CResourceException("picture without pixels");
  // Bits of one row at least what width pixels of this depth need.
  if (std::int64_t(bytesPerLine) * 8 < std::int64_t(width) * depth)
    throw CResourceException("picture rows shorter than its width");
}

// Walks the run headers without using the pixel values. With 4 bytes per line, the bits C3 07 05
// C4 09 give the offsets 0 and 3, since a run of three and one single pixel fill the first row.
std::vector<std::uint32_t> BuildPcxRowIndex(const XPcxRleView& v) {
  std::vector<std::uint32_t> index(std::size_t(std::max<LONG>(v.height, 0)));
  std::size_t pos = 0;
  for (auto& start : index) {
    start = std::uint32_t(pos);
    LONG col = 0;
    while (col < v.bytesPerLine && pos < v.length) {
      BYTE b = v.bits[pos];
      if (b < 0xC0) {
        pos += 1;
        col += 1;
      } else {
        // A run takes two bytes; the minimum keeps the position at the end of the data when the
        // value byte is missing.
        pos = std::min(pos + 2, v.length);
        // A run that passes the end of the row is used up by that row, and the next row starts
        // behind it. A run of length 0 leaves the column alone, but the position still moves, so
        // the loop ends.
        col += b & 0x3F;
      }
    }
  }
  return index;
}

namespace {

// The whole picture, row after row from the first bit; each row's pixels beyond the width are
// consumed but not written.
void DecodeWhole(const XPcxRleView& v, BYTE* row, std::ptrdiff_t rowStep, LONG rows, LONG cols,
                 const BYTE* remap) {
  const BYTE* p = v.bits;
  const BYTE* end = v.bits + v.length;
  for (LONG y = 0; y < rows; ++y, row += rowStep) {
    LONG col = 0;
    while (col < v.bytesPerLine) {
      if (p == end) return;
      BYTE b = *p++;
      if (b < 0xC0) {
        if (col < cols) row[col] = remap[b];
        col += 1;
      } else {
        if (p == end) return;
        BYTE value = remap[*p++];
        LONG n = b & 0x3F;
        // Cuts the run at the visible width: with 5 columns, a run of 4 at column 3 writes 2
        // pixels, yet the column still moves on by 4.
        if (col < cols) std::memset(row + col, value, std::size_t(std::min(n, cols - col)));
        col += n;
      }
    }
  }
}

}  // namespace

void DecodePcxBits(const XPcxRleView& v, std::vector<std::uint32_t>& rowIndex,
                   const XPcxTarget& t, const RECT& source, const RECT& dest, const BYTE* remap) {
  if (v.depth != 8 || !v.bits || !t.firstRow || v.width < 1 || v.height < 1 || v.bytesPerLine < v.width) return;
  // Stands in for a missing remap, so that the decoding loops need no test for null.
  BYTE identity[256];
  if (!remap) {
    for (int i = 0; i < 256; ++i) identity[i] = BYTE(i);
    remap = identity;
  }
  // Clip the source to the picture and the destination to the target, in step (64-bit so
  // that no coordinate can overflow).
  std::int64_t sl = source.left, st = source.top;
  std::int64_t w = std::int64_t(source.right) - source.left;
  std::int64_t h = std::int64_t(source.bottom) - source.top;
  // The smaller of the two sizes is drawn; nothing is stretched.
  w = std::min(w, std::int64_t(dest.right) - dest.left);
  h = std::min(h, std::int64_t(dest.bottom) - dest.top);
  std::int64_t dl = dest.left, dt = dest.top;
  auto clipStart = [](std::int64_t& a, std::int64_t& b, std::int64_t& size) {
    // Moves both starts on until neither is negative.
    std::int64_t shift = std::max<std::int64_t>({0, -a, -b});
    a += shift;
    b += shift;
    size -= shift;
  };
  // One shift serves both starts, so the same source pixel stays over the same target pixel: a
  // source left of -3 and a destination left of -5 become 2 and 0, and the width shrinks by 5.
  clipStart(sl, dl, w);
  clipStart(st, dt, h);
  w = std::min({w, std::int64_t(v.width) - sl, std::int64_t(t.width) - dl});
  h = std::min({h, std::int64_t(v.height) - st, std::int64_t(t.height) - dt});
  if (w <= 0 || h <= 0) return;

  BYTE* first = t.firstRow + std::ptrdiff_t(dt) * t.rowStep + std::ptrdiff_t(dl);
  std::ptrdiff_t absStep = t.rowStep < 0 ? -t.rowStep : t.rowStep;
  if (sl == 0 && st == 0 && w == v.width && h == v.height && absStep >= v.width) {
    DecodeWhole(v, first, t.rowStep, v.height, v.width, remap);
    return;
  }

  // The index is matched to the picture by its height alone, so a vector filled for one picture
  // must be emptied before it is used with another.
  if (rowIndex.size() != std::size_t(v.height)) rowIndex = BuildPcxRowIndex(v);
  const LONG left = LONG(sl), right = LONG(sl + w);
  BYTE* row = first;
  for (LONG y = LONG(st); y < LONG(st + h); ++y, row += t.rowStep) {
    std::size_t pos = rowIndex[std::size_t(y)];
    LONG col = 0;
    BYTE* out = row;
    // `right` is at most the width, and so at most the bytes per line; the loop therefore stays
    // within this row's pixels.
    while (col < right && pos < v.length) {
      BYTE b = v.bits[pos++];
      if (b < 0xC0) {
        if (col >= left) *out++ = remap[b];
        col += 1;
      } else {
        if (pos >= v.length) break;
        BYTE value = remap[v.bits[pos++]];
        // Only the part of the run inside the clip is written: with left 10 and right 20, a run of
        // 5 at column 8 writes columns 10 to 12.
        LONG from = std::max(col, left);
        LONG to = std::min(col + (b & 0x3F), right);
        if (to > from) {
          std::memset(out, value, std::size_t(to - from));
          out += to - from;
        }
        col += b & 0x3F;
      }
    }
  }
}

std::vector<BYTE> EncodePcxBits(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height,
                                LONG bytesPerLine) {
  std::vector<BYTE> out;
  std::vector<BYTE> line(std::size_t(std::max<LONG>(bytesPerLine, 0)));
  for (LONG y = 0; y < height; ++y) {
    // The line is cleared for each row, so the padding is zero and holds nothing of the row
    // before.
    std::fill(line.begin(), line.end(), BYTE(0));
    std::memcpy(line.data(), pixels + std::ptrdiff_t(y) * stride,
                std::size_t(std::min(width, bytesPerLine)));
    std::size_t i = 0;
    while (i < line.size()) {
      BYTE value = line[i];
      std::size_t n = 1;
      while (i + n < line.size() && n < 63 && line[i + n] == value) ++n;
      // A single pixel of 0xC0 or more would read back as a run header, so C5 is written as C1 C5.
      if (n == 1 && value < 0xC0) {
        out.push_back(value);
      } else {
        out.push_back(BYTE(0xC0 | n));
        out.push_back(value);
      }
      i += n;
    }
  }
  return out;
}
