// An AVI clip read whole from its bytes by the clip decoder library (codec/ClipCodec.h, FFmpeg
// behind it, loaded at the first clip): the video stream's packets kept in memory, in the
// order of their times, the sound decoded at once to the mixing stage's format (22050 Hz,
// stereo, 16-bit). This side keeps the clip's time: which frames to decode for a tick, from
// which key frame.
//
// What the file claims is checked before it is used: the picture's size, the number of frames
// and their bytes, the time base and every frame's time, the length of the sound. A clip that
// breaks a limit, or that FFmpeg cannot read, is refused with ClipError (the MCI error number
// and a one-line reason); so is every clip while the decoder library cannot be loaded
// (MCIERR_DEVICE_NOT_INSTALLED). A frame that fails to decode, or whose size is not the
// clip's, is skipped: the picture stays as it was.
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

class AviClip {
 public:
  static constexpr int kAudioRate = kClipAudioRate;
  static constexpr int kAudioChannels = kClipAudioChannels;

  // Throws ClipError: MCIERR_INVALID_FILE for bytes that are no AVI clip of a known kind,
  // MCIERR_OUT_OF_MEMORY for a clip past the limits of memory.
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
  explicit AviClip(ClipOpening opened);
  void Restart(std::size_t packet);
  bool DecodePacket(std::size_t index, ClipPicture& picture);

  int width_ = 0, height_ = 0;
  std::int64_t tbNum_ = 1, tbDen_ = 1;  // seconds per tick
  std::uint64_t endTick_ = 0;
  std::uint64_t lengthMs_ = 0;
  std::vector<ClipPacket> packets_;  // in tick order
  std::vector<std::int16_t> audio_;
  std::string codecName_;
  std::unique_ptr<ClipCodec> codec_;
  std::size_t next_ = 0;              // the next packet to decode
  std::uint64_t decodedTick_ = 0;     // ticks before this one are decoded
  bool decodedAny_ = false;
};

}  // namespace platform::media
