// An AVI clip read with FFmpeg's libavformat and decoded with libavcodec. The clip is read from
// its source (a file read as needed, or bytes in memory): opening it walks the whole clip once,
// keeping the video stream's frames as places in the source, in the order of their times, and
// decoding the sound at once to the mixing stage's format (22050 Hz, stereo, 16-bit) with
// libswresample; a frame is read again from its place when it is decoded, so a clip's frames
// never have to fit in memory. Only the AVI demuxer and a fixed list of the decoders such clips
// use are ever asked; FFmpeg reads only through the source, so a file never makes it open
// anything else.
//
// What the file claims is checked before it is used: the picture's size, the number of frames
// and their bytes, the time base and every frame's time, the length of the sound. A clip that
// breaks a limit, or that FFmpeg cannot read, is refused with ClipError (the MCI error number
// and a one-line reason). A frame that fails to decode or to be read again, or whose size is
// not the clip's, is skipped: the picture stays as it was.
#pragma once
#include "platform/base/WinTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::media {

struct ClipError : std::runtime_error {
  ClipError(DWORD mciError, const std::string& reason) : std::runtime_error(reason), error(mciError) {}
  DWORD error;  // an MCIERR_ number
};

struct ClipLimits {
  int maxSide = 4096;                              // width and height
  std::uint64_t maxPixels = std::uint64_t(1) << 22;  // width x height
  std::size_t maxFrames = std::size_t(1) << 20;    // video packets
  std::size_t maxVideoBytes = std::size_t(256) << 20;
  std::size_t maxAudioBytes = std::size_t(64) << 20;  // decoded, 22050 Hz stereo 16-bit
  std::uint64_t maxLengthMs = 4ull * 3600 * 1000;
};

// Where a clip's bytes come from. Read from the UI thread only.
class ClipSource {
 public:
  virtual ~ClipSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to `count` bytes from `offset`: the number copied (fewer at the end), or -1 when
  // the source cannot be read.
  virtual std::int64_t ReadAt(std::uint64_t offset, BYTE* out, std::size_t count) = 0;
};

// The whole clip in memory (the tools, the fuzz target).
std::unique_ptr<ClipSource> MemoryClipSource(std::vector<BYTE> bytes);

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

class AviClip {
 public:
  static constexpr int kAudioRate = 22050;
  static constexpr int kAudioChannels = 2;

  // Throws ClipError: MCIERR_INVALID_FILE for bytes that are no AVI clip of a known kind,
  // MCIERR_OUT_OF_MEMORY for a clip past the limits of memory. The clip keeps its source.
  static std::unique_ptr<AviClip> Open(std::unique_ptr<ClipSource> source, const ClipLimits& limits = {});
  static std::unique_ptr<AviClip> Open(std::vector<BYTE> bytes, const ClipLimits& limits = {});
  ~AviClip();
  AviClip(const AviClip&) = delete;
  AviClip& operator=(const AviClip&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Frames are counted in ticks of the video stream's time base (an empty tick repeats the
  // frame before it); the length covers the last frame and the sound.
  std::uint64_t FrameCount() const { return endTick_; }
  std::uint64_t LengthMs() const { return lengthMs_; }
  std::uint64_t TickToMs(std::uint64_t tick) const;
  // The tick shown at a time (the last tick that starts at or before it).
  std::uint64_t MsToTick(std::uint64_t ms) const;
  std::size_t PacketCount() const { return packets_.size(); }
  // The frames the clip's headers announce for its video stream (0 when they say nothing): a
  // clip cut short holds fewer.
  std::uint64_t AnnouncedFrames() const { return announcedFrames_; }
  // Whether every frame the headers announce is there, and the clip's data ended where the
  // file does, not at a damaged or missing part.
  bool IsComplete() const { return complete_; }
  const std::string& CodecName() const { return codecName_; }

  bool HasAudio() const { return !audio_.empty(); }
  // 22050 Hz stereo 16-bit samples, interleaved.
  const std::vector<std::int16_t>& Audio() const { return audio_; }

  // The picture after every frame up to `tick`: decodes on from the last frame decoded, or
  // from the key frame before `tick` when that lies behind. Answers whether it changed.
  bool DecodeThrough(std::uint64_t tick, ClipPicture& picture);
  // The tick of the next frame that may change the picture after those decoded (UINT64_MAX:
  // none).
  std::uint64_t NextFrameTick() const;

 private:
  struct Packet {
    std::uint64_t tick;
    bool key;
    bool empty;  // repeats the frame before it
    std::uint64_t offset = 0;  // where its bytes are in the source (unless kept in memory)
    std::uint32_t size = 0;
  };
  struct Codec;  // the decoder and the packets' bytes (FFmpeg's records)

  AviClip();
  void Restart(std::size_t packet);
  bool DecodePacket(std::size_t index, ClipPicture& picture);

  int width_ = 0, height_ = 0;
  std::int64_t tbNum_ = 1, tbDen_ = 1;  // seconds per tick
  std::uint64_t endTick_ = 0;
  std::uint64_t lengthMs_ = 0;
  std::vector<Packet> packets_;  // in tick order
  std::vector<std::int16_t> audio_;
  std::string codecName_;
  std::uint64_t announcedFrames_ = 0;
  bool complete_ = false;
  std::unique_ptr<ClipSource> source_;
  std::unique_ptr<Codec> codec_;
  std::size_t next_ = 0;              // the next packet to decode
  std::uint64_t decodedTick_ = 0;     // ticks before this one are decoded
  bool decodedAny_ = false;
};

}  // namespace platform::media
