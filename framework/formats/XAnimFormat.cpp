/*
 * Checks, byte-swaps, reads and writes 'ANIM' sequences held in memory. ParseAnimLayout proves
 * that the tables lie inside the data and returns their offsets; the entry readers and
 * MarkFirstFrameKeys rely on that layout and check no bounds themselves. Apart from type codes,
 * integers are read in the machine's own byte order, so data of the other order must go through
 * SwapAnimSequence once before they are read. DecodeAnimSequence runs these steps on its own copy,
 * and EncodeAnimSequence builds the bytes in either order from plain values.
 */
#include "framework/formats/XAnimFormat.h"

#include "platform/base/Exceptions.h"

#include <cstring>
#include <utility>

namespace {

// Header fields.
constexpr std::size_t kFrameCountAt = 12;
constexpr std::size_t kTrackCountAt = 16;
constexpr std::size_t kKeysOffsetAt = 20;
constexpr std::size_t kRefBytesAAt = 24;
constexpr std::size_t kRefBytesBAt = 28;
// The first 36 bytes of the header hold 16- and 32-bit fields; the last 16 are bytes.
constexpr std::size_t kHeaderSwappedEnd = 36;

// Copies the bytes instead of casting the pointer, so p needs no alignment. The caller must have
// checked that 4 bytes are there.
std::uint32_t ReadU32(const BYTE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::int16_t ReadI16(const BYTE* p) {
  std::int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Swap16(BYTE* p) { std::swap(p[0], p[1]); }

void Swap32(BYTE* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// Works by shifts, so the result does not depend on the machine: 0x1234 is stored as 34 12, or as
// 12 34 when bigEndian is set.
void Put16(std::vector<BYTE>& out, std::size_t at, std::uint16_t v, bool bigEndian) {
  out[at + (bigEndian ? 1 : 0)] = BYTE(v & 0xFF);
  out[at + (bigEndian ? 0 : 1)] = BYTE(v >> 8);
}

void Put32(std::vector<BYTE>& out, std::size_t at, std::uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    int shift = 8 * (bigEndian ? 3 - i : i);
    out[at + std::size_t(i)] = BYTE((v >> shift) & 0xFF);
  }
}

// Has no byte-order parameter because a type code is text: its first character comes first in both
// kinds of archive.
void PutType(std::vector<BYTE>& out, std::size_t at, DWORD type) {
  for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = BYTE((type >> (8 * (3 - i))) & 0xFF);
}

}  // namespace

XAnimLayout ParseAnimLayout(const BYTE* data, std::size_t size) {
  if (!data || size < kAnimHeaderSize) throw CResourceException("sequence shorter than its header");
  XAnimLayout l;
  l.frameCount = ReadU32(data + kFrameCountAt);
  l.trackCount = ReadU32(data + kTrackCountAt);
  l.refBytesA = ReadU32(data + kRefBytesAAt);
  l.refBytesB = ReadU32(data + kRefBytesBAt);
  const std::uint64_t keysField = ReadU32(data + kKeysOffsetAt);
  // This limit must come before the key table product below: with at most 32 tracks, frames x
  // tracks x 16 stays within 2^41 and cannot overflow 64 bits.
  if (l.trackCount > kAnimMaxTracks) throw CResourceException("sequence with more than 32 tracks");
  const std::uint64_t framesAt = kAnimHeaderSize + std::uint64_t(l.refBytesA) + l.refBytesB;
  if (framesAt > size) throw CResourceException("sequence reference table longer than the sequence");
  const std::uint64_t frameBytes = std::uint64_t(l.frameCount) * kAnimFrameSize;
  // Compares with the room left, which cannot wrap because framesAt was checked against size just
  // above.
  if (frameBytes > size - framesAt)
    throw CResourceException("sequence frame table longer than the sequence");
  // A nonzero field counts from the start of the frame table, not of the data. With 8 reference
  // bytes, 2 frames and 1 track, the frames start at 60 and take 40 bytes, so field 0 puts the
  // keys at 100 and field 48 puts them at 108.
  const std::uint64_t keysAt = framesAt + (keysField == 0 ? frameBytes : keysField);
  const std::uint64_t keyBytes = std::uint64_t(l.frameCount) * l.trackCount * kAnimKeySize;
  if (keysAt > size || keyBytes > size - keysAt)
    throw CResourceException("sequence key table outside the sequence");
  if (l.frameCount > 0x7FFFFFFF) throw CResourceException("sequence with too many frames");
  l.refCount = l.refBytesA / kAnimRefSize + l.refBytesB / kAnimRefSize;
  l.framesOffset = std::size_t(framesAt);
  l.keysOffset = std::size_t(keysAt);
  return l;
}

XAnimLayout SwapAnimSequence(BYTE* data, std::size_t size) {
  if (!data || size < kAnimHeaderSize) throw CResourceException("sequence shorter than its header");
  Swap16(data);
  Swap16(data + 2);
  // Swaps the eight 32-bit fields at offsets 4 to 32; the bytes from 36 on have no order to
  // change.
  for (std::size_t at = 4; at < kHeaderSwappedEnd; at += 4) Swap32(data + at);
  // Reads the header just swapped, which is now in native order. If this throws, the header stays
  // swapped in the caller's buffer while the tables are untouched.
  const XAnimLayout l = ParseAnimLayout(data, size);
  // Only the id at offset 4 is swapped; ReadAnimRef builds the type byte by byte, so it must keep
  // its text order.
  for (std::size_t i = 0; i < l.refCount; ++i) Swap32(data + kAnimHeaderSize + i * kAnimRefSize + 4);
  for (std::uint32_t f = 0; f < l.frameCount; ++f) {
    BYTE* p = data + l.FrameAt(f);
    // The four bytes at offset 4 stay as stored; ReadAnimFrame does not read them.
    Swap32(p);
    Swap32(p + 8);
    Swap32(p + 12);
    Swap32(p + 16);
  }
  for (std::uint32_t f = 0; f < l.frameCount; ++f)
    for (std::uint32_t t = 0; t < l.trackCount; ++t) {
      BYTE* p = data + l.KeyAt(f, t);
      // Bytes 4 and 5 are single bytes and are skipped; three 16-bit fields and one 32-bit field
      // follow them.
      Swap32(p);
      Swap16(p + 6);
      Swap16(p + 8);
      Swap16(p + 10);
      Swap32(p + 12);
    }
  return l;
}

void MarkFirstFrameKeys(BYTE* data, const XAnimLayout& layout) {
  // Without frames there is no key 0, and the offset could point just past the data.
  if (layout.frameCount == 0) return;
  for (std::uint32_t t = 0; t < layout.trackCount; ++t) {
    BYTE& present = data[layout.KeyAt(0, t) + 4];
    if (present == 0) present = 1;
  }
}

XAnimRef ReadAnimRef(const BYTE* data, const XAnimLayout&, std::size_t index) {
  const BYTE* p = data + kAnimHeaderSize + index * kAnimRefSize;
  XAnimRef r;
  // The first character goes into the high byte, so the value is the same on any machine and for
  // either archive order.
  r.type = DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]);
  r.id = LONG(ReadU32(p + 4));
  return r;
}

XAnimFrame ReadAnimFrame(const BYTE* data, const XAnimLayout& layout, std::uint32_t frame) {
  const BYTE* p = data + layout.FrameAt(frame);
  XAnimFrame f;
  f.duration = ReadU32(p);
  f.event = LONG(ReadU32(p + 8));
  f.soundA = LONG(ReadU32(p + 12));
  f.soundB = LONG(ReadU32(p + 16));
  return f;
}

XAnimKey ReadAnimKey(const BYTE* data, const XAnimLayout& layout, std::uint32_t frame,
                     std::uint32_t track) {
  const BYTE* p = data + layout.KeyAt(frame, track);
  XAnimKey k;
  k.image = LONG(ReadU32(p));
  k.present = p[4];
  // The y coordinate is stored before x, and both are signed, so positions may be negative.
  k.y = ReadI16(p + 6);
  k.x = ReadI16(p + 8);
  return k;
}

XAnimSequence DecodeAnimSequence(const BYTE* data, std::size_t size, bool swap) {
  if (!data) throw CResourceException("sequence shorter than its header");
  // The copy lets the swap work in place while the caller's bytes stay unchanged. Null has to be
  // refused first, because the range data to data + size needs a real pointer.
  std::vector<BYTE> copy(data, data + size);
  const XAnimLayout l = swap ? SwapAnimSequence(copy.data(), copy.size())
                             : ParseAnimLayout(copy.data(), copy.size());
  XAnimSequence s;
  s.trackCount = l.trackCount;
  const std::size_t countA = l.refBytesA / kAnimRefSize;
  for (std::size_t i = 0; i < l.refCount; ++i)
    (i < countA ? s.refsA : s.refsB).push_back(ReadAnimRef(copy.data(), l, i));
  s.frames.reserve(l.frameCount);
  // The layout check bounds this: the keys fit in the data at 16 bytes each, so a false count
  // cannot ask for more entries than that.
  s.keys.reserve(std::size_t(l.frameCount) * l.trackCount);
  for (std::uint32_t f = 0; f < l.frameCount; ++f) {
    s.frames.push_back(ReadAnimFrame(copy.data(), l, f));
    for (std::uint32_t t = 0; t < l.trackCount; ++t) s.keys.push_back(ReadAnimKey(copy.data(), l, f, t));
  }
  return s;
}

std::vector<BYTE> EncodeAnimSequence(const XAnimSequence& s, bool bigEndian) {
  if (s.trackCount > kAnimMaxTracks) throw CResourceException("sequence with more than 32 tracks");
  // Keys are found by position alone, so one key too few or too many would shift every later key
  // to another track or frame.
  if (s.keys.size() != s.frames.size() * s.trackCount)
    throw CResourceException("sequence key count is not frames times tracks");
  const std::uint64_t refBytesA = std::uint64_t(s.refsA.size()) * kAnimRefSize;
  const std::uint64_t refBytesB = std::uint64_t(s.refsB.size()) * kAnimRefSize;
  const std::uint64_t total = kAnimHeaderSize + refBytesA + refBytesB +
                              std::uint64_t(s.frames.size()) * kAnimFrameSize +
                              std::uint64_t(s.keys.size()) * kAnimKeySize;
  // This limit also keeps the casts to 32 bits below from losing anything.
  if (total > 0x7FFFFFFF) throw CResourceException("sequence too large");
  // The zero fill supplies every field not written below. Header fields and reserved bytes that
  // XAnimSequence does not hold therefore come out as 0 after a decode and encode.
  std::vector<BYTE> out(std::size_t(total), 0);
  Put32(out, kFrameCountAt, std::uint32_t(s.frames.size()), bigEndian);
  Put32(out, kTrackCountAt, s.trackCount, bigEndian);
  Put32(out, kKeysOffsetAt, 0, bigEndian);
  Put32(out, kRefBytesAAt, std::uint32_t(refBytesA), bigEndian);
  Put32(out, kRefBytesBAt, std::uint32_t(refBytesB), bigEndian);
  // Runs through the three tables without gaps and ends at total: 1 reference, 2 frames and 1
  // track give 52 + 8 + 40 + 32 = 132 bytes.
  std::size_t at = kAnimHeaderSize;
  for (const auto* part : {&s.refsA, &s.refsB})
    for (const XAnimRef& r : *part) {
      PutType(out, at, r.type);
      Put32(out, at + 4, std::uint32_t(r.id), bigEndian);
      at += kAnimRefSize;
    }
  for (const XAnimFrame& f : s.frames) {
    Put32(out, at, f.duration, bigEndian);
    Put32(out, at + 8, std::uint32_t(f.event), bigEndian);
    Put32(out, at + 12, std::uint32_t(f.soundA), bigEndian);
    Put32(out, at + 16, std::uint32_t(f.soundB), bigEndian);
    at += kAnimFrameSize;
  }
  for (const XAnimKey& k : s.keys) {
    Put32(out, at, std::uint32_t(k.image), bigEndian);
    out[at + 4] = k.present;
    Put16(out, at + 6, std::uint16_t(k.y), bigEndian);
    Put16(out, at + 8, std::uint16_t(k.x), bigEndian);
    at += kAnimKeySize;
  }
  return out;
}
