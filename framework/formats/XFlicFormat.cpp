/*
 * Parses FLC headers, indexes the frames and decodes their pixel chunks into an 8-bit canvas, and
 * also writes little-endian fields. DecodeFlicFrame walks the chunks of one frame and gives each
 * decoder a ChunkReader that ends with that chunk, while CanvasRow cuts the writes to the
 * picture's width. Reads and writes are thus bounded separately: running out of data fails the
 * frame, but a run that is too wide is merely clipped. Delta chunks build on what the canvas
 * already shows, so frames have to be decoded in order onto the same canvas.
 */
#include "framework/formats/XFlicFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The end of the last field read: the offset of frame 2 at 84, plus its 4 bytes.
constexpr std::size_t kHeaderReadSize = 88;
constexpr WORD kLineSkipBit = 0x4000;
constexpr WORD kLastPixelBit = 0x8000;

// Puts the value together from single bytes, so neither alignment nor the machine's byte order
// matters; the caller checks the bounds.
WORD U16At(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
DWORD U32At(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

std::string Hex(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  // Gives exactly four digits, from the low 16 bits of v.
  for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
  return s;
}

// Reads a bounded stretch of the resource; every read past its end fails.
class ChunkReader {
 public:
  // The end must not lie before begin, or Has would turn a negative distance into a huge one.
  // DecodeFlicFrame ensures this by refusing chunk sizes below 6.
  ChunkReader(const BYTE* begin, const BYTE* end) : p_(begin), end_(end) {}

  bool Has(std::size_t n) const { return std::size_t(end_ - p_) >= n; }
  bool U8(BYTE& v) {
    if (!Has(1)) return false;
    v = *p_++;
    return true;
  }
  bool S8(int& v) {
    BYTE b;
    if (!U8(b)) return false;
    v = static_cast<signed char>(b);
    return true;
  }
  bool U16(WORD& v) {
    if (!Has(2)) return false;
    v = U16At(p_);
    p_ += 2;
    return true;
  }
  // n bytes in place; null when fewer are left.
  const BYTE* Take(std::size_t n) {
    // A failed Take leaves the position where it was. A successful one points into the resource
    // itself, so the bytes live only as long as the resource does.
    if (!Has(n)) return nullptr;
    const BYTE* at = p_;
    p_ += n;
    return at;
  }

 private:
  const BYTE* p_;
  const BYTE* end_;
};

// One row of the canvas, every write cut to its width.
class CanvasRow {
 public:
  CanvasRow(BYTE* row, LONG width) : row_(row), width_(width) {}

  void Copy(std::int64_t x, const BYTE* src, std::int64_t n) const {
    // The sums are 64-bit, so a position far past the row cannot wrap back into it. With width 10,
    // x 8 and n 6, only pixels 8 and 9 are written.
    const std::int64_t from = std::max<std::int64_t>(x, 0), to = std::min<std::int64_t>(x + n, width_);
    if (to > from) std::memcpy(row_ + from, src + (from - x), std::size_t(to - from));
  }
  void Fill(std::int64_t x, BYTE v, std::int64_t n) const {
    const std::int64_t from = std::max<std::int64_t>(x, 0), to = std::min<std::int64_t>(x + n, width_);
    if (to > from) std::memset(row_ + from, v, std::size_t(to - from));
  }
  // The 2-byte pattern repeated `times` times from x.
  void FillWords(std::int64_t x, const BYTE* word, std::int64_t times) const {
    const std::int64_t to = std::min<std::int64_t>(x + 2 * times, width_);
    // Counting from x, not from the clipped start, keeps the two bytes in step: pixel x always
    // takes the first byte.
    for (std::int64_t i = std::max<std::int64_t>(x, 0); i < to; ++i) row_[i] = word[(i - x) & 1];
  }
  // Needs a width of at least 1, which DecodeFlicFrame checks before any decoding.
  void SetLast(BYTE v) const { row_[width_ - 1] = v; }

 private:
  BYTE* row_;
  LONG width_;
};

CanvasRow Row(const XFlicCanvas& c, std::int64_t y) { return CanvasRow(c.pixels + y * c.pitch, c.width); }

// The packets of one line of a word-delta chunk.
bool DecodeDeltaPackets(ChunkReader& in, const CanvasRow& row, WORD packets) {
  std::int64_t x = 0;
  for (WORD p = 0; p < packets; ++p) {
    BYTE skip;
    int count;
    if (!in.U8(skip) || !in.S8(count)) return false;
    // The skip applies even when the count is 0, so such packets can chain to cross a gap wider
    // than 255 pixels.
    x += skip;
    if (count > 0) {
      const BYTE* words = in.Take(std::size_t(2 * count));
      if (!words) return false;
      row.Copy(x, words, 2 * count);
      x += 2 * count;
    } else if (count < 0) {
      const BYTE* word = in.Take(2);
      if (!word) return false;
      row.FillWords(x, word, -count);
      x += -2 * count;
    }
  }
  return true;
}

bool DecodeWordDelta(ChunkReader in, const XFlicCanvas& c) {
  WORD lines;
  if (!in.U16(lines)) return false;
  std::int64_t y = 0;
  // Stops at the bottom of the picture even if lines remain; the rest of the chunk is ignored and
  // it still counts as decoded.
  while (lines > 0 && y < c.height) {
    WORD w;
    if (!in.U16(w)) return false;
    if (w >= 0x7FFF && (w & kLineSkipBit)) {
      // The word is a negative 16-bit number of lines: 0xFFFE moves down by 65536 - 65534 = 2.
      y += 65536 - w;  // not counted against the lines
      continue;
    }
    WORD packets = w;
    if ((w & kLastPixelBit) && !(w & kLineSkipBit)) {
      // The low byte is the colour of the row's last pixel, so 0x802A stores 0x2A there. The
      // packet count for the same line follows in the next word.
      Row(c, y).SetLast(BYTE(w));
      if (!in.U16(packets)) return false;
    }
    if (!DecodeDeltaPackets(in, Row(c, y), packets)) return false;
    ++y;
    --lines;
  }
  return true;
}

void DecodeBlack(const XFlicCanvas& c) {
  for (LONG y = 0; y < c.height; ++y) Row(c, y).Fill(0, 0, c.width);
}

// The stored packet count is read only to step over it; the row ends when x reaches the width.
// Signs are the reverse of the delta chunk's, and counts are in pixels: positive repeats one byte,
// negative copies bytes as they are. A zero count draws nothing but uses up a byte, so the loop
// ends at the latest when the data do.
bool DecodeByteRunRow(ChunkReader& in, const CanvasRow& row, LONG width) {
  BYTE ignoredPacketCount;
  if (!in.U8(ignoredPacketCount)) return false;
  std::int64_t x = 0;
  while (x < width) {
    int count;
    if (!in.S8(count)) return false;
    if (count > 0) {
      BYTE v;
      if (!in.U8(v)) return false;
      row.Fill(x, v, count);
      x += count;
    } else if (count < 0) {
      const BYTE* bytes = in.Take(std::size_t(-count));
      if (!bytes) return false;
      row.Copy(x, bytes, -count);
      x += -count;
    }
  }
  return true;
}

bool DecodeByteRun(ChunkReader in, const XFlicCanvas& c) {
  for (LONG y = 0; y < c.height; ++y) {
    if (!DecodeByteRunRow(in, Row(c, y), c.width)) return false;
  }
  return true;
}

bool DecodeLiteral(ChunkReader in, const XFlicCanvas& c) {
  for (LONG y = 0; y < c.height; ++y) {
    // Rows in the chunk are exactly width bytes long without padding; only the canvas uses the
    // pitch.
    const BYTE* bytes = in.Take(std::size_t(c.width));
    if (!bytes) return false;
    Row(c, y).Copy(0, bytes, c.width);
  }
  return true;
}

// The reader is passed by value, and the caller steps by the chunk's stated size, so bytes a
// decoder leaves unread do not disturb the next chunk.
bool DecodeChunk(WORD type, ChunkReader data, const XFlicCanvas& c) {
  switch (type) {
    case kFlicChunkWordDelta: return DecodeWordDelta(data, c);
    case kFlicChunkBlack: DecodeBlack(c); return true;
    case kFlicChunkByteRun: return DecodeByteRun(data, c);
    case kFlicChunkLiteral: return DecodeLiteral(data, c);
    default: return true;  // colours, stamps and the rest: skipped
  }
}

}  // namespace

// The frame offsets are copied unchecked: BuildFlicFrameIndex checks those from frame 2 on, and
// DecodeFlicFrame checks the one it is given.
XFlicHeader ParseFlicHeader(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < kHeaderReadSize) {
    throw XFlicFormatError("a FLIC of " + std::to_string(size) + " bytes is shorter than its header");
  }
  const WORD magic = U16At(data + 4);
  if (magic != kFlcMagic) throw XFlicFormatError("not a FLC animation (magic " + Hex(magic) + ")");
  XFlicHeader h;
  h.fileSize = U32At(data);
  h.frameCount = U16At(data + 6);
  h.width = U16At(data + 8);
  h.height = U16At(data + 10);
  h.delay = U32At(data + 16);
  h.frame1Offset = U32At(data + kFlicFrame1OffsetAt);
  h.frame2Offset = U32At(data + kFlicFrame2OffsetAt);
  if (h.frameCount == 0) throw XFlicFormatError("the FLIC has no frames");
  if (h.width == 0 || h.height == 0) {
    throw XFlicFormatError("the FLIC's picture is " + std::to_string(h.width) + " by " +
                           std::to_string(h.height) + " pixels");
  }
  return h;
}

std::vector<DWORD> BuildFlicFrameIndex(const BYTE* data, std::size_t size, const XFlicHeader& h) {
  std::vector<DWORD> index(std::size_t(h.frameCount) + 1, 0);
  // Needs at least one frame, which ParseFlicHeader guarantees.
  index[1] = h.frame1Offset;
  std::uint64_t at = h.frame2Offset;
  for (std::size_t frame = 2; frame <= h.frameCount; ++frame) {
    if (at + kFlicFrameHeaderSize > size) {
      throw XFlicFormatError("frame " + std::to_string(frame) + " lies outside the FLIC");
    }
    const WORD type = U16At(data + at + 4);
    if (type != kFlicFrameType) {
      throw XFlicFormatError("frame " + std::to_string(frame) + " has the type " + Hex(type));
    }
    index[frame] = DWORD(at);
    // Each frame's own size leads to the next: a frame at 500 with size 40 puts the next one at
    // 540. The 64-bit sum cannot wrap back into the resource.
    at += U32At(data + at);
  }
  return index;
}

XFlicFrameResult DecodeFlicFrame(const BYTE* data, std::size_t size, DWORD offset,
                                 const XFlicCanvas& canvas) {
  if (data == nullptr || canvas.pixels == nullptr || canvas.width <= 0 || canvas.height <= 0 ||
      std::uint64_t(offset) + kFlicFrameHeaderSize > size) {
    return XFlicFrameResult::kBadFrame;
  }
  const BYTE* frame = data + offset;
  // A frame that claims to run past the resource is cut at its end, not refused outright.
  const std::uint64_t frameEnd = std::min<std::uint64_t>(std::uint64_t(offset) + U32At(frame), size);
  const WORD chunks = U16At(frame + 6);
  std::uint64_t at = std::uint64_t(offset) + kFlicFrameHeaderSize;
  for (WORD i = 0; i < chunks; ++i) {
    // Chunks drawn before a failure stay on the canvas, so a bad frame can leave a partly updated
    // picture.
    if (at + kFlicChunkHeaderSize > frameEnd) return XFlicFrameResult::kBadFrame;
    const DWORD chunkSize = U32At(data + at);
    const WORD type = U16At(data + at + 4);
    // A smaller size would end the chunk inside its own header, and size 0 would never move on to
    // the next chunk.
    if (chunkSize < kFlicChunkHeaderSize) return XFlicFrameResult::kBadFrame;
    const std::uint64_t chunkEnd = std::min<std::uint64_t>(at + chunkSize, frameEnd);
    if (!DecodeChunk(type, ChunkReader(data + at + kFlicChunkHeaderSize, data + chunkEnd), canvas)) {
      return XFlicFrameResult::kBadFrame;
    }
    // Advances by the stated size, not the clipped one. After a clipped chunk the next header test
    // therefore fails, so only a frame's last chunk may be cut short and still decode.
    at += chunkSize;
  }
  return XFlicFrameResult::kDecoded;
}

// The low byte goes first: 0xAF12 is appended as 12 AF.
void AppendFlicU16(std::vector<BYTE>& out, WORD v) {
  out.push_back(BYTE(v));
  out.push_back(BYTE(v >> 8));
}

void AppendFlicU32(std::vector<BYTE>& out, DWORD v) {
  AppendFlicU16(out, WORD(v));
  AppendFlicU16(out, WORD(v >> 16));
}

// Overwrites bytes that out must already hold, up to at + 1; unlike the Append functions it does
// not grow the vector.
void PutFlicU16(std::vector<BYTE>& out, std::size_t at, WORD v) {
  out[at] = BYTE(v);
  out[at + 1] = BYTE(v >> 8);
}

void PutFlicU32(std::vector<BYTE>& out, std::size_t at, DWORD v) {
  PutFlicU16(out, at, WORD(v));
  PutFlicU16(out, at + 2, WORD(v >> 16));
}
