/*
 * Checks, byte-swaps, draws and builds overlays whose rows are lists of skip, copy and fill runs.
 * The layout reader walks every run once, checks it against the data and the width, and records
 * where each row starts; swapping and unpacking rely on that walk and do not repeat its checks.
 * Data in the other byte order must be swapped in place before any row is unpacked, because
 * unpacking reads run lengths as little-endian. The encoder splits each row into runs and can
 * write either order.
 */
#include "framework/formats/XOverlayFormat.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Reads stored bytes explicitly, so the result does not depend on the machine; `swapped` means
// big-endian data.
DWORD Read32(const BYTE* p, bool swapped) {
  const DWORD le = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
  const DWORD be = DWORD(p[3]) | (DWORD(p[2]) << 8) | (DWORD(p[1]) << 16) | (DWORD(p[0]) << 24);
  return swapped ? be : le;
}

WORD Read16(const BYTE* p, bool swapped) {
  return swapped ? WORD((WORD(p[0]) << 8) | p[1]) : WORD(p[0] | (WORD(p[1]) << 8));
}

void Write32(BYTE* p, DWORD v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) p[bigEndian ? 3 - i : i] = BYTE(v >> (8 * i));
}

[[noreturn]] void Bad(const std::string& why) { throw CResourceException("bad 'OVL ' overlay: " + why); }

}  // namespace

XOverlayLayout ReadOverlayLayout(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < kOverlayHeaderSize)
    Bad("it is " + std::to_string(size) + " bytes long, shorter than its 12-byte header");
  XOverlayLayout layout;
  // The third header field is 1 in little-endian data; any other value is taken to mean swapped.
  layout.swapped = Read32(data + 8, false) != 1;
  const DWORD width = Read32(data, layout.swapped);
  const DWORD height = Read32(data + 4, layout.swapped);
  const std::size_t rows = size - kOverlayHeaderSize;
  // Every row record takes at least its run count byte.
  if (height > rows) Bad("it claims " + std::to_string(height) + " rows in " + std::to_string(rows) + " bytes");
  if (width > DWORD(kOverlayMaxRuns) * DWORD(kOverlayMaxRunLength))
    Bad("its width " + std::to_string(width) + " is more than a row can hold");
  layout.width = static_cast<LONG>(width);
  layout.height = static_cast<LONG>(height);
  // The height check above limits this table to one entry per byte after the header.
  layout.rowOffsets.resize(height);
  const BYTE* base = data + kOverlayHeaderSize;
  // Offsets count from the end of the header and never exceed `rows`, so the subtractions `rows -
  // at` below cannot wrap.
  std::size_t at = 0;
  for (DWORD y = 0; y < height; ++y) {
    layout.rowOffsets[y] = static_cast<DWORD>(at);
    if (at >= rows) Bad("row " + std::to_string(y) + " begins past the end of the resource");
    const int runs = base[at++];
    std::uint64_t x = 0;
    for (int r = 0; r < runs; ++r) {
      if (rows - at < 3) Bad("run " + std::to_string(r) + " of row " + std::to_string(y) + " is cut off");
      const int kind = base[at];
      const WORD length = Read16(base + at + 1, layout.swapped);
      at += 3;
      // A copy is followed by its pixels and a fill by one value byte. Any other kind has only its
      // three-byte record and, unless it is a skip, moves no columns.
      std::size_t payload = 0;
      if (kind == kOverlayCopy) payload = length;
      if (kind == kOverlayFill) payload = 1;
      if (rows - at < payload)
        Bad("the data of run " + std::to_string(r) + " of row " + std::to_string(y) + " is cut off");
      at += payload;
      if (kind == kOverlaySkip || kind == kOverlayCopy || kind == kOverlayFill) x += length;
      // A row may end short of the width but not run past it, which lets the unpacker write
      // without checking the row again.
      if (x > width)
        Bad("row " + std::to_string(y) + " reaches column " + std::to_string(x) + " of a " +
            std::to_string(width) + "-pixel row");
    }
  }
  return layout;
}

// Needs the layout read from these same bytes, as it follows the recorded row offsets unchecked.
// Clearing the flag at the end makes a second call do nothing instead of swapping back.
void SwapOverlayInPlace(BYTE* data, std::size_t size, XOverlayLayout& layout) {
  if (!layout.swapped) return;
  Write32(data, static_cast<DWORD>(layout.width), false);
  Write32(data + 4, static_cast<DWORD>(layout.height), false);
  Write32(data + 8, 1, false);
  BYTE* base = data + kOverlayHeaderSize;
  for (LONG y = 0; y < layout.height; ++y) {
    std::size_t at = layout.rowOffsets[std::size_t(y)];
    const int runs = base[at++];
    for (int r = 0; r < runs; ++r) {
      const int kind = base[at];
      // The length must be swapped before it is read, because a copy's length tells where the next
      // run starts.
      std::swap(base[at + 1], base[at + 2]);
      const WORD length = Read16(base + at + 1, false);
      at += 3;
      if (kind == kOverlayCopy) at += length;
      if (kind == kOverlayFill) at += 1;
    }
  }
  (void)size;
  layout.swapped = false;
}

// Writes only columns from left up to, not including, right, indexed from the start of `row`.
// Skipped columns and those after the last run keep what the row already held.
void UnpackOverlayRow(const BYTE* data, std::size_t, const XOverlayLayout& layout, LONG y, BYTE* row, LONG left,
                      LONG right) {
  if (y < 0 || y >= layout.height) return;
  left = std::max<LONG>(left, 0);
  right = std::min<LONG>(right, layout.width);
  const BYTE* p = data + kOverlayHeaderSize + layout.rowOffsets[std::size_t(y)];
  int runs = *p++;
  if (runs == 0 || right <= left) return;
  LONG x = 0;
  // Runs have no index, so each row is walked from column 0, stopping once the right edge is
  // reached.
  for (; runs > 0 && x < right; --runs) {
    const int kind = p[0];
    const LONG length = Read16(p + 1, false);
    p += 3;
    if (kind == kOverlaySkip) {
      x += length;
    } else if (kind == kOverlayCopy) {
      const BYTE* pixels = p;
      p += length;
      const LONG end = x + length;
      // A run ending exactly at left passes on with a count of 0 and copies nothing.
      if (end < left) {
        x = end;
        continue;
      }
      LONG skip = 0;
      if (x < left) {
        skip = left - x;
        x = left;
      }
      // A run of 10 at column 4 clipped to columns 8 to 12 skips 4 pixels and copies min(4, 6) =
      // 4.
      const LONG n = std::min(right - x, length - skip);
      if (n > 0) std::memcpy(row + x, pixels + skip, static_cast<size_t>(n));
      x += std::max<LONG>(n, 0);
    } else if (kind == kOverlayFill) {
      // The value byte is consumed before the clip test so that p stands at the next run even when
      // this one is left out.
      const BYTE value = *p++;
      const LONG end = x + length;
      if (end <= left) {
        x = end;
        continue;
      }
      LONG rest = length;
      if (x < left) {
        rest -= left - x;
        x = left;
      }
      const LONG n = std::min(right - x, rest);
      if (n > 0) std::memset(row + x, value, static_cast<size_t>(n));
      x += std::max<LONG>(n, 0);
    }
  }
}

namespace {

struct Run {
  int kind;
  LONG length;
  LONG from;  // the first column of a copy run, or the fill value
};

// The runs of one row: skips for the key colour, fills of four or more equal pixels when
// `fills`, copies otherwise; runs split at the longest length; no skip at the end.
std::vector<Run> RowRuns(const BYTE* row, LONG width, int key, bool fills) {
  std::vector<Run> runs;
  // A length of 0 adds no run, so callers may pass empty stretches. A fill keeps its source column
  // while splitting, since all its pixels are equal.
  auto add = [&](int kind, LONG from, LONG length) {
    while (length > 0) {
      const LONG n = std::min(length, kOverlayMaxRunLength);
      runs.push_back({kind, n, kind == kOverlayFill ? row[from] : from});
      from += kind == kOverlayFill ? 0 : n;
      length -= n;
    }
  };
  LONG x = 0;
  while (x < width) {
    LONG end = x;
    // A negative key means no colour is transparent.
    if (key >= 0 && row[x] == key) {
      while (end < width && row[end] == key) ++end;
      // A key stretch reaching the row's end is left out, so a row wholly in the key colour has no
      // runs and is stored as a single zero byte.
      if (end < width) add(kOverlaySkip, x, end - x);
      x = end;
      continue;
    }
    while (end < width && !(key >= 0 && row[end] == key)) ++end;
    LONG copyFrom = x;
    for (LONG i = x; i < end;) {
      LONG same = i;
      while (same < end && row[same] == row[i]) ++same;
      // A fill takes four bytes, record and value, so shorter repeats stay in the copy. Pixels 5 6
      // 7 7 7 7 8 become a copy of 2, a fill of 4 and a copy of 1.
      if (fills && same - i >= 4) {
        add(kOverlayCopy, copyFrom, i - copyFrom);
        add(kOverlayFill, i, same - i);
        copyFrom = same;
      }
      i = same;
    }
    add(kOverlayCopy, copyFrom, end - copyFrom);
    x = end;
  }
  return runs;
}

}  // namespace

std::vector<BYTE> EncodeOverlay(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height, int key,
                                bool bigEndian) {
  std::vector<BYTE> out(kOverlayHeaderSize);
  Write32(out.data(), static_cast<DWORD>(width), bigEndian);
  Write32(out.data() + 4, static_cast<DWORD>(height), bigEndian);
  Write32(out.data() + 8, 1, bigEndian);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = pixels + std::ptrdiff_t(y) * stride;
    std::vector<Run> runs = RowRuns(row, width, key, true);
    // Fills break up copies and raise the run count, which must fit one byte; dropping them gives
    // a larger row but fewer runs. If the key colour alone splits the row too often, encoding
    // fails.
    if (runs.size() > std::size_t(kOverlayMaxRuns)) runs = RowRuns(row, width, key, false);
    if (runs.size() > std::size_t(kOverlayMaxRuns))
      throw std::invalid_argument("row " + std::to_string(y) + " needs " + std::to_string(runs.size()) +
                                  " runs; an overlay row holds at most 255");
    out.push_back(static_cast<BYTE>(runs.size()));
    for (const Run& r : runs) {
      out.push_back(static_cast<BYTE>(r.kind));
      const WORD length = static_cast<WORD>(r.length);
      out.push_back(bigEndian ? BYTE(length >> 8) : BYTE(length));
      out.push_back(bigEndian ? BYTE(length) : BYTE(length >> 8));
      if (r.kind == kOverlayCopy) out.insert(out.end(), row + r.from, row + r.from + r.length);
      // For a fill, `from` holds the pixel value, not a column.
      if (r.kind == kOverlayFill) out.push_back(static_cast<BYTE>(r.from));
    }
  }
  return out;
}
