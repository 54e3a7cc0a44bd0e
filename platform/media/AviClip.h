// An AVI clip read by the clip decoder library (codec/ClipCodec.h, FFmpeg behind it, loaded at
// the first clip) from its source: the clip's file, read as it plays, or bytes in memory. The
// library walks the clip once, keeping each frame as its place in the source, in the order of
// their times, and decodes the sound at once to the mixing stage's format (22050 Hz, stereo,
// 16-bit); a frame is read again from the source when it is shown, so a clip's frames never
// have to fit in memory. This side keeps the clip's time: which frames to decode for a tick,
// from which key frame.
//
// What the file claims is checked before it is used: the picture's size, the number of frames
// and their bytes, the time base and every frame's time, the length of the sound. A clip that
// breaks a limit, or that FFmpeg cannot read, is refused with ClipError (the MCI error number
// and a one-line reason); so is every clip while the decoder library cannot be loaded
// (MCIERR_DEVICE_NOT_INSTALLED). A frame that fails to decode or to be read again, or whose
// size is not the clip's, is skipped: the picture stays as it was.
#pragma once
#include "platform/base/WinTypes.h"
#include "platform/media/codec/ClipCodec.h"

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

// The whole clip in memory.
std::unique_ptr<ClipSource> MemoryClipSource(std::vector<BYTE> bytes);

class AviClip {
 public:
  static constexpr int kAudioRate = kClipAudioRate;
  static constexpr int kAudioChannels = kClipAudioChannels;

  // Throws ClipError: MCIERR_INVALID_FILE for bytes that are no AVI clip of a known kind,
  // MCIERR_OUT_OF_MEMORY for a clip past the limits of memory. The clip keeps its source.
  static std::unique_ptr<AviClip> Open(std::unique_ptr<ClipSource> source, const ClipLimits& limits = {});
  // The same over bytes in memory (the tools, the fuzz target).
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
  AviClip(std::unique_ptr<ClipSource> source, ClipOpening opened);
  void Restart(std::size_t packet);
  bool DecodePacket(std::size_t index, ClipPicture& picture);

  int width_ = 0, height_ = 0;
  std::int64_t tbNum_ = 1, tbDen_ = 1;  // seconds per tick
  std::uint64_t endTick_ = 0;
  std::uint64_t lengthMs_ = 0;
  std::vector<ClipPacket> packets_;  // in tick order
  std::vector<std::int16_t> audio_;
  std::string codecName_;
  std::uint64_t announcedFrames_ = 0;
  bool complete_ = false;
  std::unique_ptr<ClipSource> source_;  // the codec reads from it: it goes after the codec
  std::unique_ptr<ClipCodec> codec_;
  std::size_t next_ = 0;              // the next packet to decode
  std::uint64_t decodedTick_ = 0;     // ticks before this one are decoded
  bool decodedAny_ = false;
};

}  // namespace platform::media
