/*
 * Opens an AVI clip through the decoder library and works out which packets must be decoded to
 * show a given tick. Open checks the header, lets the library fill a ClipOpening, derives the
 * lengths and proves that a picture comes out. After that DecodeThrough drives the codec, with
 * next_, decodedTick_ and decodedAny_ recording how far it has got; Restart resets all three
 * together with the codec.
 */
#include "platform/media/AviClip.h"

#include "platform/media/ClipDecoderLibrary.h"
#include "platform/media/Mci.h"

#include <algorithm>
#include <cstring>

namespace platform::media {
namespace {

class MemorySource final : public ClipSource {
 public:
  explicit MemorySource(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::int64_t ReadAt(std::uint64_t offset, BYTE* out, std::size_t count) override {
    // Testing the offset first keeps the subtraction below from wrapping. A read across the end is
    // cut short, and one at or past the end gives 0.
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - std::size_t(offset));
    std::memcpy(out, bytes_.data() + offset, n);
    return std::int64_t(n);
  }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace

std::unique_ptr<ClipSource> MemoryClipSource(std::vector<BYTE> bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

// Members are initialised in the order the class declares them, so packets_ is already filled when
// complete_ counts it; opened.packets has been moved from by then.
AviClip::AviClip(std::unique_ptr<ClipSource> source, ClipOpening opened)
    : width_(opened.width),
      height_(opened.height),
      tbNum_(opened.tbNum),
      tbDen_(opened.tbDen),
      packets_(std::move(opened.packets)),
      audio_(std::move(opened.audio)),
      codecName_(std::move(opened.codecName)),
      announcedFrames_(opened.announcedFrames),
      complete_(opened.endedCleanly && packets_.size() >= opened.announcedFrames),
      source_(std::move(source)),
      codec_(std::move(opened.codec)) {}

AviClip::~AviClip() = default;

// With a time base of 1/25 second, tick 10 starts at 10 * 1000 / 25 = 400 ms.
std::uint64_t AviClip::TickToMs(std::uint64_t tick) const {
  return MulDivFloor(tick, std::uint64_t(tbNum_) * 1000, std::uint64_t(tbDen_));
}

// Rounding down means the round trip can lose a tick: at 1/30 second per tick, tick 1 starts at 33
// ms, and 33 ms gives back tick 0.
std::uint64_t AviClip::MsToTick(std::uint64_t ms) const {
  return MulDivFloor(ms, std::uint64_t(tbDen_), std::uint64_t(tbNum_) * 1000);
}

std::unique_ptr<AviClip> AviClip::Open(std::vector<BYTE> bytes, const ClipLimits& limits) {
  return Open(MemoryClipSource(std::move(bytes)), limits);
}

std::unique_ptr<AviClip> AviClip::Open(std::unique_ptr<ClipSource> source, const ClipLimits& limits) {
  BYTE riff[12];
  // A file that is not an AVI is refused here, before the decoder library is asked for.
  if (source->ReadAt(0, riff, sizeof riff) != std::int64_t(sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "AVI ", 4) != 0) {
    throw ClipError(MCIERR_INVALID_FILE, "not an AVI file (no RIFF 'AVI ' header)");
  }
  ClipOpening opened;
  ClipDecoderLibrary::OpenClip()(*source, limits, opened);
  if (opened.refusal != ClipRefusal::kNone) {
    throw ClipError(opened.refusal == ClipRefusal::kTooLarge ? MCIERR_OUT_OF_MEMORY : MCIERR_INVALID_FILE, opened.reason);
  }
  // The code below relies on this: back() needs a packet, and the time base is used as a divisor
  // in both directions.
  if (!opened.codec || opened.packets.empty() || opened.tbNum <= 0 || opened.tbDen <= 0) {
    throw ClipError(MCIERR_INTERNAL, "the decoder library answered no clip");
  }
  std::unique_ptr<AviClip> clip(new AviClip(std::move(source), std::move(opened)));
  // Packets are in tick order, so the end is one past the last one's tick. With a last tick of 249
  // at 1/25 second, the video lasts 250 ticks or 10000 ms; longer sound stretches lengthMs_ beyond
  // that.
  clip->endTick_ = clip->packets_.back().tick + 1;
  const std::uint64_t audioMs = std::uint64_t(clip->audio_.size() / kAudioChannels) * 1000 / kAudioRate;
  clip->lengthMs_ = std::max(clip->TickToMs(clip->endTick_), audioMs);
  if (clip->lengthMs_ > limits.maxLengthMs) throw ClipError(MCIERR_INVALID_FILE, "the clip is too long");

  // The first picture must come out: a clip whose frames cannot be shown is refused now.
  ClipPicture first;
  first.width = clip->width_;
  first.height = clip->height_;
  bool shown = false;
  // Empty and undecodable packets count towards the 64 tries, which bounds the work spent on a
  // damaged clip.
  for (std::size_t i = 0; i < clip->packets_.size() && !shown && i < 64; ++i) shown = clip->DecodePacket(i, first);
  if (!shown) throw ClipError(MCIERR_INVALID_FILE, "the clip's first frames cannot be decoded");
  // The trial has moved the codec on without touching next_, so both are put back to the start.
  clip->Restart(0);
  return clip;
}

void AviClip::Restart(std::size_t packet) {
  codec_->Flush();
  next_ = packet;
  decodedTick_ = 0;
  decodedAny_ = false;
}

bool AviClip::DecodePacket(std::size_t index, ClipPicture& picture) {
  // An empty packet has nothing to decode; the picture before it stays.
  if (packets_[index].empty) return false;
  return codec_->DecodePacket(index, picture);
}

bool AviClip::DecodeThrough(std::uint64_t tick, ClipPicture& picture) {
  // Behind what was decoded, or a key frame on the way: start again at the last key frame at
  // or before the tick.
  const auto end = std::upper_bound(packets_.begin(), packets_.end(), tick,
                                    [](std::uint64_t t, const ClipPacket& p) { return t < p.tick; });
  // If no key frame is found at or before the tick, decoding starts from the first packet.
  std::size_t key = 0;
  for (auto it = end; it != packets_.begin();) {
    --it;
    if (it->key && !it->empty) {
      key = std::size_t(it - packets_.begin());
      break;
    }
  }
  // decodedTick_ is one past the last tick asked for. After tick 10 it is 11, so asking for 10
  // again is not behind, while asking for 9 is.
  const bool behind = decodedAny_ && tick + 1 < decodedTick_;
  // A key frame beyond next_ makes the packets before it unnecessary, so they are jumped over.
  // Otherwise decoding carries on from next_, since later packets may build on earlier ones.
  if (behind || !decodedAny_ || key > next_) Restart(key);
  bool changed = false;
  while (next_ < packets_.size() && packets_[next_].tick <= tick) {
    // A packet that fails is passed like any other and is not tried again until a restart goes
    // back over it.
    if (DecodePacket(next_, picture)) changed = true;
    ++next_;
  }
  decodedTick_ = tick + 1;
  decodedAny_ = true;
  return changed;
}

std::uint64_t AviClip::NextFrameTick() const {
  for (std::size_t i = next_; i < packets_.size(); ++i) {
    if (!packets_[i].empty) return packets_[i].tick;
  }
  return UINT64_MAX;
}

}  // namespace platform::media
