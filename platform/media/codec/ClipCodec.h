// What the player asks of the clip decoder library, and what the library answers: the one
// place where the player and FFmpeg's libraries meet. The library (libnebrix_clips.so, built
// from this folder) is the only part of the program that links FFmpeg; the player loads it
// when a clip is about to open (ClipDecoderLibrary.h), so that a start that shows no clip yet
// never loads FFmpeg's hundred libraries.
//
// The library reads a clip from its source (ClipSource: the file read as needed, or bytes in
// memory): opening walks the clip once and keeps each video packet as its place in the source,
// in the order of their times (a packet the demuxer changed, one with a palette change beside
// it, is kept in memory), and decodes the sound at once to 22050 Hz, stereo, 16-bit; a packet
// is read again from the source when it is decoded, so a clip's frames never have to fit in
// memory. Only the AVI demuxer and a fixed list of the decoders such clips use are ever asked;
// the bytes come only through the source, so a file never makes FFmpeg open anything else.
// What the file claims is checked against the limits before it is used.
//
// Only plain records and two interfaces (the source, the decoder) cross between the two: no
// exception leaves the library (a refusal is its kind and a reason in the answer).
#pragma once
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

struct ClipLimits {
  int maxSide = 4096;                              // width and height
  std::uint64_t maxPixels = std::uint64_t(1) << 22;  // width x height
  std::size_t maxFrames = std::size_t(1) << 20;    // video packets
  std::size_t maxVideoBytes = std::size_t(256) << 20;
  std::size_t maxAudioBytes = std::size_t(64) << 20;  // decoded, 22050 Hz stereo 16-bit
  std::uint64_t maxLengthMs = 4ull * 3600 * 1000;
};

struct ClipRgb {
  BYTE r = 0, g = 0, b = 0;
  friend bool operator==(const ClipRgb&, const ClipRgb&) = default;
};

// One decoded picture: 8-bit indices with the frame's palette, or 24-bit colour.
struct ClipPicture {
  int width = 0;
  int height = 0;
  bool indexed = true;
  std::vector<BYTE> pixels;  // indices (width a row), or red, green, blue (3 x width a row)
  std::array<ClipRgb, 256> palette{};
  std::uint64_t serial = 0;  // counts the changes
};

// The sound of a clip as the library gives it: 22050 Hz, stereo, 16-bit.
constexpr int kClipAudioRate = 22050;
constexpr int kClipAudioChannels = 2;

// One packet of the video stream, in ticks of its time base.
struct ClipPacket {
  std::uint64_t tick = 0;
  bool key = false;
  bool empty = false;  // repeats the frame before it
};

// Where a clip's bytes come from. Read from the UI thread only; it outlives the clip's decoder.
class ClipSource {
 public:
  virtual ~ClipSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to `count` bytes from `offset`: the number copied (fewer at the end), or -1 when
  // the source cannot be read. Never throws.
  virtual std::int64_t ReadAt(std::uint64_t offset, BYTE* out, std::size_t count) = 0;
};

// a x b / c rounded down, UINT64_MAX when it does not fit (times between ticks and ms).
inline std::uint64_t MulDivFloor(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b / c;
  return p > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(p);
}

// The decoder of one open clip's video packets (the packets' bytes are its own).
class ClipCodec {
 public:
  virtual ~ClipCodec() = default;
  // Decodes packet `index` (of ClipStreams::packets) into the picture; answers whether the
  // picture changed (a frame that fails, or whose size is not the clip's, changes nothing).
  virtual bool DecodePacket(std::size_t index, ClipPicture& picture) = 0;
  // Forgets the frames decoded so far (decoding starts again at a key frame).
  virtual void Flush() = 0;
};

// Why the library refused a clip.
enum class ClipRefusal {
  kNone,
  kInvalidFile,  // no AVI clip of a known kind, or one that breaks a limit of its kind
  kTooLarge,     // past the limits of memory
};

// What the library read of a clip.
struct ClipOpening {
  ClipRefusal refusal = ClipRefusal::kNone;
  std::string reason;  // why it was refused
  int width = 0, height = 0;
  std::int64_t tbNum = 1, tbDen = 1;  // seconds per tick
  std::vector<ClipPacket> packets;    // in tick order, the first one a key
  std::vector<std::int16_t> audio;    // 22050 Hz stereo 16-bit, interleaved
  std::string codecName;
  std::uint64_t announcedFrames = 0;  // the frames the headers announce (0: they say nothing)
  bool endedCleanly = false;          // the data ended where the file does, not at a damaged part
  std::unique_ptr<ClipCodec> codec;   // reads the packets from the source, which outlives it
};

// The library's one entry: reads the clip from the source (kept by the caller as long as the
// codec answered lives).
using OpenClipFunction = void (*)(ClipSource& source, const ClipLimits& limits, ClipOpening& out);
// Its name, which changes whenever these records do: a library of another build is refused.
constexpr const char* kOpenClipSymbol = "nebrix_open_clip_2";

}  // namespace platform::media
