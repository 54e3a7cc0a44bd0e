/*
 * Turns a list of 8-bit pictures into the bytes of an FLC animation, and decodes such bytes back
 * into pictures. EncodeFlic checks its input, reserves a zeroed header, then writes the first
 * picture in byte runs, which need no earlier picture, and each later one as a word delta from its
 * predecessor. Sizes and counts known only afterwards are patched in over placeholders. Because
 * deltas build on the picture before them, frames must be written and decoded in order.
 */
#include "tools/flictool/FlicEncoder.h"

#include "tools/common/ToolFiles.h"

#include <algorithm>
#include <string>

namespace flictool {
namespace {

using tools::ToolFailure;

constexpr WORD kDepth = 8;
constexpr WORD kFlags = 3;             // finished and looped, as FLC writers mark it
constexpr LONG kMaxRepeat = 127;       // byte runs: s8 counts
constexpr LONG kMaxLiteral = 128;
constexpr LONG kMaxWordRepeat = 128;   // word deltas: s8 counts of words
constexpr LONG kMaxWordLiteral = 127;
constexpr LONG kMaxSkipBytes = 254;    // a column skip that keeps the words aligned
constexpr LONG kMaxLineSkip = 0x4000;  // 65536 - n stays a skip word (bits 15 and 14)

// The stored size covers the header and the pad byte, so 5 bytes of data count as 6.
void AppendChunk(std::vector<BYTE>& out, WORD type, const std::vector<BYTE>& data) {
  const std::size_t padded = data.size() + (data.size() & 1);
  AppendFlicU32(out, DWORD(kFlicChunkHeaderSize + padded));
  AppendFlicU16(out, type);
  out.insert(out.end(), data.begin(), data.end());
  if (padded != data.size()) out.push_back(0);
}

// A frame: its header, then the chunk when there is one.
void AppendFrame(std::vector<BYTE>& out, WORD chunkType, const std::vector<BYTE>& data) {
  const std::size_t start = out.size();
  AppendFlicU32(out, 0);
  AppendFlicU16(out, kFlicFrameType);
  // Empty data, which EncodeWordDelta returns for equal pictures, gives a frame of only a header;
  // it still takes its place in the frame count.
  AppendFlicU16(out, data.empty() ? 0 : 1);
  out.resize(out.size() + 8, 0);
  if (!data.empty()) AppendChunk(out, chunkType, data);
  PutFlicU32(out, start, DWORD(out.size() - start));
}

void CheckFrames(const FlicFrames& f, bool ring) {
  if (f.frames.empty()) throw ToolFailure("no frames to write");
  if (f.width < 1 || f.height < 1 || f.width > kMaxFlicSide || f.height > kMaxFlicSide) {
    throw ToolFailure("a FLIC of " + std::to_string(f.width) + " by " + std::to_string(f.height) +
                      " pixels cannot be written (1 to " + std::to_string(kMaxFlicSide) + ")");
  }
  // The closing frame of a ring counts towards the limit, as it does in the header's frame count.
  if (f.frames.size() + (ring ? 1 : 0) > kMaxFlicFrames) {
    throw ToolFailure(std::to_string(f.frames.size()) + " frames are more than a FLIC holds");
  }
  const std::size_t size = std::size_t(f.width) * std::size_t(f.height);
  for (std::size_t i = 0; i < f.frames.size(); ++i) {
    // The encoders step through rows by width and height without checking bounds, so a shorter
    // picture would be read past its end.
    if (f.frames[i].size() != size) {
      throw ToolFailure("frame " + std::to_string(i + 1) + " is not " + std::to_string(f.width) +
                        " by " + std::to_string(f.height) + " pixels");
    }
  }
}

// One row in byte runs: repeats of 2 or more, literal stretches between them.
void EncodeByteRunRow(std::vector<BYTE>& out, const BYTE* row, LONG width) {
  // The row 5 5 5 7 8 8 9 becomes 02, 03 05, FC 07 08 08 09: two packets, a repeat of three and a
  // literal of four.
  const std::size_t countAt = out.size();
  out.push_back(0);
  int packets = 0;
  for (LONG x = 0; x < width; ++packets) {
    LONG run = 1;
    while (x + run < width && run < kMaxRepeat && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out.push_back(BYTE(run));
      out.push_back(row[x]);
      x += run;
      continue;
    }
    LONG n = 0;
    const LONG start = x;
    while (x < width && n < kMaxLiteral) {
      // Only three equal pixels end a literal: a pair costs two bytes either way, and stopping for
      // it could add another count byte.
      if (n > 0 && x + 2 < width && row[x] == row[x + 1] && row[x] == row[x + 2]) break;
      ++x, ++n;
    }
    // Negative counts mark literals here and positive ones repeats; the word packets use the
    // opposite signs.
    out.push_back(BYTE(-n));
    out.insert(out.end(), row + start, row + start + n);
  }
  // The count saturates at 255 rather than wrapping when a wide row needs more packets.
  out[countAt] = BYTE(std::min(packets, 255));
}

// The packets of one line: changed word pairs, with column skips over the unchanged ones.
class DeltaLine {
 public:
  DeltaLine(const BYTE* from, const BYTE* to, LONG width) : from_(from), to_(to), pairs_(width / 2) {}

  // Returns the number of packets, including those that only skip. Unchanged pairs at the end of
  // the line produce nothing, since their skip is never written out.
  int Encode(std::vector<BYTE>& out) const {
    int packets = 0;
    LONG skip = 0;
    for (LONG p = 0; p < pairs_;) {
      if (!Changed(p)) {
        skip += 2;
        ++p;
        continue;
      }
      // The skip is in bytes, two per pair: 200 unchanged pairs make 400, written as one empty
      // packet of 254 and then 146 in the real packet.
      for (; skip > kMaxSkipBytes; skip -= kMaxSkipBytes, ++packets) {
        out.insert(out.end(), {BYTE(kMaxSkipBytes), 0});  // a skip without words
      }
      p += Packet(out, p, skip);
      skip = 0;
      ++packets;
    }
    return packets;
  }

 private:
  bool Changed(LONG p) const { return from_[2 * p] != to_[2 * p] || from_[2 * p + 1] != to_[2 * p + 1]; }
  bool SameWord(LONG a, LONG b) const { return to_[2 * a] == to_[2 * b] && to_[2 * a + 1] == to_[2 * b + 1]; }

  // One packet from pair p; answers the pairs it covers.
  LONG Packet(std::vector<BYTE>& out, LONG p, LONG skip) const {
    // Only the new row is compared, so a repeat may run over unchanged pairs; they are rewritten
    // with the value they already have.
    LONG run = 1;
    while (p + run < pairs_ && run < kMaxWordRepeat && SameWord(p, p + run)) ++run;
    out.push_back(BYTE(skip));
    if (run >= 2) {
      out.push_back(BYTE(-run));
      out.insert(out.end(), to_ + 2 * p, to_ + 2 * p + 2);
      return run;
    }
    LONG n = 0;
    while (p + n < pairs_ && n < kMaxWordLiteral && Changed(p + n)) {
      // Stops before two equal words so that the next call can write them as a repeat. Pair p
      // itself is changed, so n is at least 1 and Encode always advances.
      if (n > 0 && p + n + 1 < pairs_ && SameWord(p + n, p + n + 1)) break;
      ++n;
    }
    out.push_back(BYTE(n));
    out.insert(out.end(), to_ + 2 * p, to_ + 2 * (p + n));
    return n;
  }

  // Both rows are borrowed and must outlive this object.
  const BYTE* from_;
  const BYTE* to_;
  // Rounded down: a width of 321 gives 160 pairs, and EncodeWordDelta handles the last pixel.
  LONG pairs_;
};

// Three lines become 0xFFFD; 20000 become 0xC000 for 16384 and 0xF1E0 for the other 3616. The
// caller's count is left at zero, ready for the next gap.
void AppendLineSkips(std::vector<BYTE>& out, LONG& skipped) {
  for (; skipped > 0; skipped -= std::min(skipped, kMaxLineSkip)) {
    AppendFlicU16(out, WORD(65536 - std::min(skipped, kMaxLineSkip)));
  }
}

}  // namespace

std::vector<BYTE> EncodeByteRun(const std::vector<BYTE>& picture, LONG width, LONG height) {
  std::vector<BYTE> out;
  for (LONG y = 0; y < height; ++y) EncodeByteRunRow(out, picture.data() + std::size_t(y) * width, width);
  return out;
}

std::vector<BYTE> EncodeWordDelta(const std::vector<BYTE>& from, const std::vector<BYTE>& to,
                                  LONG width, LONG height) {
  std::vector<BYTE> out;
  AppendFlicU16(out, 0);
  WORD lines = 0;
  LONG skipped = 0;
  const bool odd = (width & 1) != 0;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* a = from.data() + std::size_t(y) * width;
    const BYTE* b = to.data() + std::size_t(y) * width;
    if (std::equal(a, a + width, b)) {
      ++skipped;
      continue;
    }
    AppendLineSkips(out, skipped);
    // The pairs miss the last pixel of an odd width, so it travels in a word of its own with bit
    // 15 set and bit 14 clear. If nothing else changed, a packet count of 0 follows.
    if (odd && a[width - 1] != b[width - 1]) AppendFlicU16(out, WORD(0x8000 | b[width - 1]));
    // Packets are collected apart because their count has to precede them.
    std::vector<BYTE> packets;
    const int count = DeltaLine(a, b, width).Encode(packets);
    AppendFlicU16(out, WORD(count));
    out.insert(out.end(), packets.begin(), packets.end());
    ++lines;
  }
  // Skips still pending after the last changed line are dropped, and the line count covers changed
  // lines only, not skip words.
  if (lines == 0) return {};
  PutFlicU16(out, 0, lines);
  return out;
}

std::vector<BYTE> EncodeFlic(const FlicFrames& f, bool ring) {
  CheckFrames(f, ring);
  const std::size_t count = f.frames.size() + (ring ? 1 : 0);
  std::vector<BYTE> out(kFlicHeaderSize, 0);
  PutFlicU16(out, 4, kFlcMagic);
  PutFlicU16(out, 6, WORD(count));
  PutFlicU16(out, 8, WORD(f.width));
  PutFlicU16(out, 10, WORD(f.height));
  PutFlicU16(out, 12, kDepth);
  PutFlicU16(out, 14, kFlags);
  PutFlicU32(out, 16, f.delay);
  PutFlicU32(out, kFlicFrame1OffsetAt, DWORD(out.size()));
  AppendFrame(out, kFlicChunkByteRun, EncodeByteRun(f.frames[0], f.width, f.height));
  // With one picture and no ring this is the end of the file.
  PutFlicU32(out, kFlicFrame2OffsetAt, DWORD(out.size()));
  for (std::size_t i = 1; i < f.frames.size(); ++i) {
    AppendFrame(out, kFlicChunkWordDelta, EncodeWordDelta(f.frames[i - 1], f.frames[i], f.width, f.height));
  }
  if (ring) {
    // The ring frame leads from the last picture back to the first, so playback can loop without
    // decoding the first frame again.
    AppendFrame(out, kFlicChunkWordDelta, EncodeWordDelta(f.frames.back(), f.frames[0], f.width, f.height));
  }
  PutFlicU32(out, 0, DWORD(out.size()));
  return out;
}

std::vector<std::vector<BYTE>> DecodeFlicFrames(const std::vector<BYTE>& flic, XFlicHeader* header) {
  try {
    const XFlicHeader h = ParseFlicHeader(flic.data(), flic.size());
    const std::vector<DWORD> index = BuildFlicFrameIndex(flic.data(), flic.size(), h);
    std::vector<BYTE> picture(std::size_t(h.width) * h.height, 0);
    // The canvas writes straight into picture, which carries over from frame to frame because
    // deltas touch only changed pixels; each result is pushed as a copy.
    const XFlicCanvas canvas{picture.data(), h.width, h.width, h.height};
    std::vector<std::vector<BYTE>> frames;
    for (std::size_t i = 1; i <= h.frameCount; ++i) {
      if (DecodeFlicFrame(flic.data(), flic.size(), index[i], canvas) != XFlicFrameResult::kDecoded) {
        throw ToolFailure("frame " + std::to_string(i) + " runs out of data");
      }
      frames.push_back(picture);
    }
    // Filled in only once every frame has decoded, so a failure leaves the caller's header
    // untouched.
    if (header) *header = h;
    return frames;
  } catch (const XFlicFormatError& e) {
    throw ToolFailure(e.GetErrorMessage());
  }
}

}  // namespace flictool
