// The 'ANIM' sequence format: a 52-byte header, a reference table of 8-byte entries (type in
// text order, id), a frame table of 20-byte frames (duration, reserved, event code, sound ids
// of channels A and B) and a key table of 16-byte keys, frameCount x trackCount of them, frame
// after frame, each frame's keys in track order (image id, present byte, reserved byte, y, x,
// reserved). Integers are little-endian unless the archive says otherwise. This is the one
// reader and writer of the format.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t kAnimHeaderSize = 52;
inline constexpr std::size_t kAnimRefSize = 8;
inline constexpr std::size_t kAnimFrameSize = 20;
inline constexpr std::size_t kAnimKeySize = 16;
inline constexpr std::uint32_t kAnimMaxTracks = 32;

// Where the tables of a checked sequence lie; every offset is from the start of the data and
// every table lies wholly inside the data.
struct XAnimLayout {
  std::uint32_t frameCount = 0;
  std::uint32_t trackCount = 0;
  std::uint32_t refBytesA = 0;
  std::uint32_t refBytesB = 0;
  std::size_t refCount = 0;      // refBytesA / 8 + refBytesB / 8 entries at kAnimHeaderSize
  std::size_t framesOffset = 0;  // kAnimHeaderSize + refBytesA + refBytesB
  std::size_t keysOffset = 0;    // the frame table plus its keysOffset field (0: right after it)

  std::size_t FrameAt(std::uint32_t frame) const { return framesOffset + frame * kAnimFrameSize; }
  std::size_t KeyAt(std::uint32_t frame, std::uint32_t track) const {
    return keysOffset + (std::size_t(frame) * trackCount + track) * kAnimKeySize;
  }
};

struct XAnimRef {
  DWORD type = 0;  // four characters, 'IMG#' = 0x494D4723; a last character '#' names a set
  LONG id = 0;
  friend bool operator==(const XAnimRef&, const XAnimRef&) = default;
};

struct XAnimFrame {
  DWORD duration = 0;  // milliseconds until the next frame
  LONG event = 0;      // reported to the animation; 0 = none
  LONG soundA = 0;     // 0 = none
  LONG soundB = 0;
  friend bool operator==(const XAnimFrame&, const XAnimFrame&) = default;
};

struct XAnimKey {
  LONG image = 0;    // 0 = empty
  BYTE present = 0;  // 0 = no key: the track keeps its last picture and position
  SHORT x = 0;
  SHORT y = 0;
  friend bool operator==(const XAnimKey&, const XAnimKey&) = default;
};

// Checks a sequence in native byte order against its size: the header fits, the track count
// is at most 32, and the reference, frame and key tables lie inside the data. Throws
// CResourceException otherwise.
XAnimLayout ParseAnimLayout(const BYTE* data, std::size_t size);

// Byte-swaps the marked fields of a sequence of the other byte order in place, then answers
// its layout. The header is swapped first; the tables are swapped only after the header has
// been checked, so a bad sequence throws CResourceException without touching bytes outside it.
XAnimLayout SwapAnimSequence(BYTE* data, std::size_t size);

// Forces the present byte of every key of frame 0 to 1, so that every track starts from a
// defined picture and position.
void MarkFirstFrameKeys(BYTE* data, const XAnimLayout& layout);

// Readers of one entry of a checked sequence in native byte order (indices inside the layout).
XAnimRef ReadAnimRef(const BYTE* data, const XAnimLayout& layout, std::size_t index);
XAnimFrame ReadAnimFrame(const BYTE* data, const XAnimLayout& layout, std::uint32_t frame);
XAnimKey ReadAnimKey(const BYTE* data, const XAnimLayout& layout, std::uint32_t frame,
                     std::uint32_t track);

// A whole sequence as values: the two parts of the reference table, the frames, and
// frames.size() x trackCount keys, frame after frame.
struct XAnimSequence {
  std::vector<XAnimRef> refsA;
  std::vector<XAnimRef> refsB;
  std::uint32_t trackCount = 0;
  std::vector<XAnimFrame> frames;
  std::vector<XAnimKey> keys;
  friend bool operator==(const XAnimSequence&, const XAnimSequence&) = default;
};

// Reads a whole sequence (swap: the data are of the other byte order). Keys are read as stored:
// frame 0 keys are not forced present. Throws CResourceException for a bad sequence.
XAnimSequence DecodeAnimSequence(const BYTE* data, std::size_t size, bool swap = false);

// Writes a sequence, with the key table right after the frames (keysOffset 0). Throws
// CResourceException when there are more than 32 tracks, the key count is not
// frames x tracks, or the result would not fit a signed 32-bit size.
std::vector<BYTE> EncodeAnimSequence(const XAnimSequence& sequence, bool bigEndian = false);
