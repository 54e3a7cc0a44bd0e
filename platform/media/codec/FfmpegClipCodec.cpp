// The clip decoder library: FFmpeg's demuxer and decoders behind the records of ClipCodec.h.
// Built as a library of its own (libnebrix_clips.so) that the player loads when a clip is
// about to open; nothing else of the program links FFmpeg.
#include "platform/media/codec/ClipCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace platform::media {
namespace {

// The demuxer and the decoders a clip may use: the AVI kinds of its time and the ones our
// tools write (8-bit frames raw or ZMBV, 24-bit raw), and their sounds.
constexpr const char* kVideoDecoders = "rawvideo,zmbv,msrle,msvideo1,cinepak,indeo3,mjpeg,png";
// Both MP3 decoder names are listed because FFmpeg has two for the one codec, and which of them
// avcodec_find_decoder answers depends on how the library was built.
constexpr const char* kAudioDecoders = "pcm_u8,pcm_s16le,adpcm_ima_wav,adpcm_ms,mp3float,mp3";
constexpr int kIoBuffer = 32768;

// The log level belongs to the whole process, so it is set once, however many clips are opened.
void QuietFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Compares whole items between commas. The length test comes first so that a prefix does not pass:
// "mp3" against the item "mp3float" is 3 against 8 characters and goes on to the next item.
bool Listed(const char* list, const char* name) {
  const std::size_t n = std::strlen(name);
  for (const char* p = list; *p;) {
    const char* end = std::strchr(p, ',');
    const std::size_t len = end ? std::size_t(end - p) : std::strlen(p);
    if (len == n && std::strncmp(p, name, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// The clip's source as FFmpeg's input.
struct SourceInput {
  // Borrowed. The read position is kept here and handed to ReadAt with each call, so other code
  // may read the same source between two demuxer reads without moving the demuxer's place.
  ClipSource* source = nullptr;
  std::uint64_t pos = 0;

  // FFmpeg's read callback. A short read is a valid answer and moves the position by what came;
  // the end has to be told as AVERROR_EOF, not as 0 bytes.
  static int Read(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<SourceInput*>(opaque);
    if (size <= 0) return AVERROR_EOF;
    const std::int64_t n = self->source->ReadAt(self->pos, buf, std::size_t(size));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    self->pos += std::uint64_t(n);
    return static_cast<int>(n);
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<SourceInput*>(opaque);
    const auto size = static_cast<int64_t>(self->source->Size());
    int64_t base = 0;
    // AVSEEK_FORCE is a hint that can be added to any of the modes, so it is masked off before the
    // choice. AVSEEK_SIZE asks for the length and leaves the position alone.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<int64_t>(self->pos); break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    // Bounding the offset first keeps the sum below between -size and twice the size, before the
    // target itself is checked. A target equal to the size is allowed; the next read there answers
    // the end.
    if (offset > size || offset < -size) return AVERROR(EINVAL);
    const int64_t to = base + offset;
    if (to < 0 || to > size) return AVERROR(EINVAL);
    self->pos = static_cast<std::uint64_t>(to);
    return to;
  }
};

// Whether the source holds the packet's bytes, as they are, at `offset`.
bool SourceHolds(ClipSource& source, std::uint64_t offset, const AVPacket& packet, std::vector<BYTE>& scratch) {
  // The packet must not be empty; the caller checks that. The buffer is the caller's so that one
  // allocation serves the whole walk through the clip.
  scratch.resize(std::size_t(packet.size));
  return source.ReadAt(offset, scratch.data(), scratch.size()) == std::int64_t(scratch.size()) &&
         std::memcmp(scratch.data(), packet.data, scratch.size()) == 0;
}

// The FFmpeg free functions used by these deleters take the address of a pointer and null it; here
// that is the deleter's own parameter.
struct FormatDeleter {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct IoDeleter {
  void operator()(AVIOContext* io) const {
    if (!io) return;
    // Freed through the context, not through the pointer first allocated, because FFmpeg may have
    // replaced the buffer since. avio_context_free does not free it.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwrDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

// A refusal inside the library; the entry turns it into the answer's error and reason.
struct Refusal {
  ClipRefusal kind;
  std::string reason;
};
// Both helpers throw, and [[noreturn]] lets callers go on without a return after them. Resources
// are held in owning pointers by then or freed just before, so unwinding releases them.
[[noreturn]] void Refuse(const std::string& reason) { throw Refusal{ClipRefusal::kInvalidFile, reason}; }
[[noreturn]] void TooLarge(const std::string& reason) { throw Refusal{ClipRefusal::kTooLarge, reason}; }

// A decoder of the list for the stream, opened; null when the stream's codec is not one.
CodecPtr OpenDecoder(const AVStream* stream, const char* allowed) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  // The decoder's own name is compared, not the codec's. Null is answered too when the parameters
  // do not fit or the decoder will not open: for the video stream the caller refuses the clip, for
  // the sound it plays on without it.
  if (!codec || !Listed(allowed, codec->name)) return nullptr;
  CodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx) TooLarge("no memory for a decoder");
  if (avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
  // One thread keeps the decoder from holding frames back for parallel work, so a packet's picture
  // can come out in the same DecodePacket call.
  ctx->thread_count = 1;
  ctx->pkt_timebase = stream->time_base;
  ctx->codec_whitelist = av_strdup(allowed);
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

BYTE Clamp8(int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601: limited range unless `full`.
ClipRgb YuvToRgb(int y, int u, int v, bool full) {
  const int c = full ? y : (y - 16) * 298 / 256;
  const int d = u - 128, e = v - 128;
  const int k = full ? 256 : 292;  // the chroma gain of the range
  return ClipRgb{Clamp8(c + (359 * e * k / 256) / 256), Clamp8(c - (88 * d * k / 256 + 183 * e * k / 256) / 256),
                 Clamp8(c + (454 * d * k / 256) / 256)};
}

void SetRgb(ClipPicture& pic, int x, int y, ClipRgb c) {
  // No bounds check: the pixels must already be sized for 3 bytes each. In a picture 320 wide,
  // pixel (10, 2) starts at (2 * 320 + 10) * 3 = 1950.
  BYTE* p = &pic.pixels[(std::size_t(y) * pic.width + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// The frame in the picture; false for a pixel format not handled here.
bool ConvertFrame(const AVFrame& f, ClipPicture& pic) {
  // The size comes from the picture, not from the frame, so the caller sets it first and passes
  // only frames of that same size; the loops below read width by height without a further check.
  const int w = pic.width, h = pic.height;
  const auto fmt = static_cast<AVPixelFormat>(f.format);
  if (fmt == AV_PIX_FMT_PAL8 || fmt == AV_PIX_FMT_GRAY8) {
    pic.indexed = true;
    pic.pixels.resize(std::size_t(w) * h);
    // Copied row by row because a frame's rows may be padded: linesize is the step between rows,
    // while the picture keeps them tightly packed.
    for (int y = 0; y < h; ++y) std::memcpy(&pic.pixels[std::size_t(y) * w], f.data[0] + std::ptrdiff_t(y) * f.linesize[0], std::size_t(w));
    for (int i = 0; i < 256; ++i) {
      // Grey frames become indexed ones with a ramp as palette, so index 100 shows as 100, 100,
      // 100.
      if (fmt == AV_PIX_FMT_GRAY8) {
        pic.palette[std::size_t(i)] = ClipRgb{BYTE(i), BYTE(i), BYTE(i)};
        continue;
      }
      std::uint32_t argb;
      // The second plane of a PAL8 frame holds 256 native 32-bit words, alpha in the top byte,
      // which is dropped. memcpy reads them without asking for alignment.
      std::memcpy(&argb, f.data[1] + 4 * i, 4);
      pic.palette[std::size_t(i)] = ClipRgb{BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb)};
    }
    return true;
  }
  pic.indexed = false;
  pic.pixels.resize(std::size_t(w) * h * 3);
  const bool full = fmt == AV_PIX_FMT_YUVJ420P || fmt == AV_PIX_FMT_YUVJ422P || fmt == AV_PIX_FMT_YUVJ444P;
  // A shift of 1 shares one chroma sample between two pixels: in 4:2:0, pixel (5, 3) takes chroma
  // (2, 1); in 4:1:0, with shifts of 2, it takes (1, 0). A cw of -1 marks a format that is not
  // planar YUV and leads to the packed formats below.
  int cw = 0, ch = 0;  // chroma subsampling shifts
  switch (fmt) {
    case AV_PIX_FMT_YUV420P: case AV_PIX_FMT_YUVJ420P: cw = 1; ch = 1; break;
    case AV_PIX_FMT_YUV422P: case AV_PIX_FMT_YUVJ422P: cw = 1; ch = 0; break;
    case AV_PIX_FMT_YUV444P: case AV_PIX_FMT_YUVJ444P: cw = 0; ch = 0; break;
    case AV_PIX_FMT_YUV410P: cw = 2; ch = 2; break;
    default: cw = -1; break;
  }
  if (cw >= 0) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* yr = f.data[0] + std::ptrdiff_t(y) * f.linesize[0];
      const uint8_t* ur = f.data[1] + std::ptrdiff_t(y >> ch) * f.linesize[1];
      const uint8_t* vr = f.data[2] + std::ptrdiff_t(y >> ch) * f.linesize[2];
      for (int x = 0; x < w; ++x) SetRgb(pic, x, y, YuvToRgb(yr[x], ur[x >> cw], vr[x >> cw], full));
    }
    return true;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = f.data[0] + std::ptrdiff_t(y) * f.linesize[0];
    for (int x = 0; x < w; ++x) {
      ClipRgb c;
      switch (fmt) {
        case AV_PIX_FMT_RGB24: c = {row[3 * x], row[3 * x + 1], row[3 * x + 2]}; break;
        case AV_PIX_FMT_BGR24: c = {row[3 * x + 2], row[3 * x + 1], row[3 * x]}; break;
        case AV_PIX_FMT_RGB0: case AV_PIX_FMT_RGBA: c = {row[4 * x], row[4 * x + 1], row[4 * x + 2]}; break;
        case AV_PIX_FMT_BGR0: case AV_PIX_FMT_BGRA: c = {row[4 * x + 2], row[4 * x + 1], row[4 * x]}; break;
        case AV_PIX_FMT_0RGB: case AV_PIX_FMT_ARGB: c = {row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]}; break;
        case AV_PIX_FMT_0BGR: case AV_PIX_FMT_ABGR: c = {row[4 * x + 3], row[4 * x + 2], row[4 * x + 1]}; break;
        case AV_PIX_FMT_RGB555LE: case AV_PIX_FMT_RGB565LE: case AV_PIX_FMT_BGR555LE: case AV_PIX_FMT_BGR565LE: {
          const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
          const bool six = fmt == AV_PIX_FMT_RGB565LE || fmt == AV_PIX_FMT_BGR565LE;
          const unsigned hi = six ? (v >> 11) & 31 : (v >> 10) & 31;
          // The sixth green bit is dropped so that all three channels go through the same 5-bit
          // widening. That repeats the top bits at the bottom, so 31 becomes 248 | 7 = 255 and 16
          // becomes 128 | 4 = 132.
          const unsigned mid = six ? ((v >> 5) & 63) >> 1 : (v >> 5) & 31;
          const unsigned lo = v & 31;
          const auto x8 = [](unsigned c5) { return BYTE((c5 << 3) | (c5 >> 2)); };
          const bool rgb = fmt == AV_PIX_FMT_RGB555LE || fmt == AV_PIX_FMT_RGB565LE;
          c = rgb ? ClipRgb{x8(hi), x8(mid), x8(lo)} : ClipRgb{x8(lo), x8(mid), x8(hi)};
          break;
        }
        default: return false;
      }
      SetRgb(pic, x, y, c);
    }
  }
  return true;
}


// Where one video packet is: its place in the source, or its bytes kept in memory.
struct StoredPacket {
  std::uint64_t offset = 0;
  // 0 for a packet without data; DecodePacket then answers false at once and the picture before it
  // stays.
  int size = 0;
  std::uint64_t tick = 0;
  bool key = false;
  PacketPtr kept;  // null: read again from the source
};

// The video decoder of one clip and its packets, parallel to ClipOpening::packets.
class FfmpegClipCodec final : public ClipCodec {
 public:
  FfmpegClipCodec(CodecPtr video, int width, int height, ClipSource& source)
      : video_(std::move(video)), width_(width), height_(height), source_(source) {
    // The two members are allocated by their initialisers, which run before this body, so their
    // failure can be seen here.
    if (!frame_ || !read_) TooLarge("no memory for a frame");
  }

  std::vector<StoredPacket>& Packets() { return packets_; }

  bool DecodePacket(std::size_t index, ClipPicture& picture) override {
    if (index >= packets_.size() || packets_[index].size <= 0) return false;
    const StoredPacket& p = packets_[index];
    AVPacket* packet = p.kept.get();
    if (!packet) {
      // Its bytes again from its place in the source; a source that no longer holds them
      // leaves the picture as it was.
      packet = read_.get();
      // av_new_packet overwrites the record without releasing what it held, so the bytes of the
      // last call are let go first. It also adds the zeroed padding that decoders may read past
      // the end, and resets the flags, which is why the key flag is set again below.
      av_packet_unref(packet);
      if (av_new_packet(packet, p.size) < 0) return false;
      if (source_.ReadAt(p.offset, packet->data, std::size_t(p.size)) != std::int64_t(p.size)) return false;
      packet->pts = packet->dts = std::int64_t(p.tick);
      if (p.key) packet->flags |= AV_PKT_FLAG_KEY;
    }
    AVCodecContext* ctx = video_.get();
    if (avcodec_send_packet(ctx, packet) < 0) return false;
    bool changed = false;
    AVFrame* frame = frame_.get();
    // Taking out all frames that are ready leaves the decoder able to accept the next packet.
    // Should one packet give several, the last one converted stays in the picture.
    while (avcodec_receive_frame(ctx, frame) == 0) {
      // A frame of another size than the clip's is left out: the picture keeps its size.
      if (frame->width == width_ && frame->height == height_) {
        picture.width = width_;
        picture.height = height_;
        if (ConvertFrame(*frame, picture)) changed = true;
      }
      av_frame_unref(frame);
    }
    // Raised at most once a call, however many frames came out.
    if (changed) ++picture.serial;
    return changed;
  }

  void Flush() override { avcodec_flush_buffers(video_.get()); }

 private:
  CodecPtr video_;
  int width_, height_;
  ClipSource& source_;
  std::vector<StoredPacket> packets_;
  PacketPtr read_{av_packet_alloc()};  // a packet read again from the source
  FramePtr frame_{av_frame_alloc()};
};

// Works in one pass: open the AVI, check the video stream, set up the sound, walk the packets,
// then sort them. The answer is filled along the way, so a refusal can leave it half written; the
// entry clears it.
void OpenClip(ClipSource& source, const ClipLimits& limits, ClipOpening& out) {
  QuietFfmpeg();
  // Must outlive the I/O context that points to it. Input, context and demuxer are locals
  // destroyed in reverse order, so the demuxer goes first; the codec handed out keeps only the
  // source.
  SourceInput input{&source, 0};
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (!ioBuffer) TooLarge("no memory for reading");
  std::unique_ptr<AVIOContext, IoDeleter> io(
      avio_alloc_context(ioBuffer, kIoBuffer, 0, &input, &SourceInput::Read, nullptr, &SourceInput::Seek));
  if (!io) {
    // Without a context nobody owns the buffer yet, so it is freed by hand.
    av_free(ioBuffer);
    TooLarge("no memory for reading");
  }
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) TooLarge("no memory for the demuxer");
  raw->pb = io.get();
  // Tells avformat_close_input to leave pb alone; it belongs to the unique_ptr above and would
  // otherwise be released twice.
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  raw->format_whitelist = av_strdup("avi");
  // The two decoder lists above joined into one; a decoder added to either needs adding here as
  // well.
  raw->codec_whitelist = av_strdup("rawvideo,zmbv,msrle,msvideo1,cinepak,indeo3,mjpeg,png,pcm_u8,pcm_s16le,adpcm_ima_wav,adpcm_ms,mp3float,mp3");
  raw->protocol_whitelist = av_strdup("none");
  if (avformat_open_input(&raw, nullptr, av_find_input_format("avi"), nullptr) < 0) {
    Refuse("the AVI headers cannot be read");  // raw is freed on failure
  }
  std::unique_ptr<AVFormatContext, FormatDeleter> format(raw);

  const int videoIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex < 0) Refuse("the clip has no video stream");
  const AVStream* video = format->streams[videoIndex];
  const AVCodecParameters* vpar = video->codecpar;
  if (vpar->width <= 0 || vpar->height <= 0 || vpar->width > limits.maxSide || vpar->height > limits.maxSide) {
    Refuse("a picture of " + std::to_string(vpar->width) + " by " + std::to_string(vpar->height) + " pixels");
  }
  // The sides are checked first, and the product is taken in 64 bits. With the default limits 2048
  // by 2048 is exactly the 4194304 pixels allowed, while 4096 by 4096 passes the side check and is
  // refused here.
  if (std::uint64_t(vpar->width) * std::uint64_t(vpar->height) > limits.maxPixels) TooLarge("the picture is too large");
  // The numerator divides in the tick limit below, and both are converted to unsigned there, so
  // neither may be zero or negative.
  if (video->time_base.num <= 0 || video->time_base.den <= 0) Refuse("the video stream has no time base");

  out.width = vpar->width;
  out.height = vpar->height;
  out.tbNum = video->time_base.num;
  out.tbDen = video->time_base.den;
  CodecPtr videoCodec = OpenDecoder(video, kVideoDecoders);
  if (!videoCodec) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(vpar->codec_id);
    Refuse(std::string("frames of a kind this player does not decode (") + (d ? d->name : "unknown") + ")");
  }
  // Read before videoCodec is moved into the clip's codec below, which leaves it null.
  out.codecName = videoCodec->codec->name;
  out.announcedFrames = video->nb_frames > 0 ? std::uint64_t(video->nb_frames) : 0;
  auto codec = std::make_unique<FfmpegClipCodec>(std::move(videoCodec), out.width, out.height, source);
  // The longest clip in ticks. Four hours are 14400000 ms; at 1/25 second a tick that is 14400000
  // * 25 / 1000 = 360000.
  const std::uint64_t maxTick = MulDivFloor(limits.maxLengthMs, std::uint64_t(out.tbDen), std::uint64_t(out.tbNum) * 1000);

  // The sound, decoded as it comes to the stage's format; a stream of an unknown kind is left
  // out (the clip plays without sound).
  const int audioIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
  CodecPtr audio;
  std::unique_ptr<SwrContext, SwrDeleter> resampler;
  if (audioIndex >= 0) audio = OpenDecoder(format->streams[audioIndex], kAudioDecoders);
  if (audio && audio->sample_rate >= 1000 && audio->sample_rate <= 192000 && audio->ch_layout.nb_channels >= 1 &&
      audio->ch_layout.nb_channels <= 8) {
    AVChannelLayout in{};
    // Some streams tell only the number of channels. The usual layout for that number is taken
    // then, since the resampler needs to know which channels it mixes down to stereo.
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&in, audio->ch_layout.nb_channels);
    } else {
      av_channel_layout_copy(&in, &audio->ch_layout);
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kClipAudioRate, &in, audio->sample_fmt, audio->sample_rate, 0,
                            nullptr) == 0 && swr_init(swr) == 0) {
      resampler.reset(swr);
    } else {
      swr_free(&swr);
    }
    av_channel_layout_uninit(&in);
  }
  // From here on a non-null audio also means a working resampler, so the code below tests audio
  // alone.
  if (!resampler) audio.reset();

  FramePtr audioFrame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!audioFrame || !packet) TooLarge("no memory for a packet");
  std::size_t videoBytes = 0;
  const auto appendAudio = [&](const AVFrame* frame) {
    // An upper bound that includes samples the resampler still holds. The buffer grows by it and
    // is cut back afterwards to what really came; a failed conversion adds nothing. A null frame
    // fetches the resampler's tail.
    const int room = swr_get_out_samples(resampler.get(), frame ? frame->nb_samples : 0);
    if (room <= 0) return;
    const std::size_t at = out.audio.size();
    // Checked against the bound before memory is taken. `at` counts single 16-bit values, not
    // stereo pairs. At 22050 * 2 * 2 = 88200 bytes a second, the default 64 MiB hold about 760
    // seconds.
    if ((at + std::size_t(room) * kClipAudioChannels) * sizeof(std::int16_t) > limits.maxAudioBytes) TooLarge("the sound is too long");
    out.audio.resize(at + std::size_t(room) * kClipAudioChannels);
    // Taken after the resize, which may have moved the samples. Packed 16-bit stereo is a single
    // plane.
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(out.audio.data() + at)};
    const int got = swr_convert(resampler.get(), outPlanes, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                frame ? frame->nb_samples : 0);
    out.audio.resize(at + std::size_t(std::max(got, 0)) * kClipAudioChannels);
  };
  const auto drainAudio = [&] {
    while (avcodec_receive_frame(audio.get(), audioFrame.get()) == 0) {
      appendAudio(audioFrame.get());
      av_frame_unref(audioFrame.get());
    }
  };

  std::vector<ClipPacket> packets;
  // Parallel to `packets`: the same index means the same packet until both are put in time order.
  std::vector<StoredPacket> stored;
  std::vector<BYTE> scratch;
  std::uint64_t lastTick = 0;
  bool anyTick = false;
  int ended = 0;
  for (;;) {
    ended = av_read_frame(format.get(), packet.get());
    if (ended < 0) break;  // the end, or a damaged tail: what came before stays
    if (packet->stream_index == videoIndex) {
      if (packets.size() >= limits.maxFrames) TooLarge("too many frames");
      std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      // A packet without any time follows the latest one: after tick 7 it gets 8, and as the first
      // it gets 0. Negative times become 0.
      std::uint64_t tick = pts == AV_NOPTS_VALUE ? (anyTick ? lastTick + 1 : 0) : std::uint64_t(std::max<std::int64_t>(pts, 0));
      if (tick > maxTick) Refuse("a frame past the longest clip");
      // Counts all video packets, also those whose bytes stay in the source.
      videoBytes += std::size_t(packet->size);
      if (videoBytes > limits.maxVideoBytes) TooLarge("the frames are too large");
      const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
      packets.push_back(ClipPacket{tick, key, packet->size <= 0});
      // A packet found as it is in the source, at the place the demuxer gives (its data, or the
      // chunk's header before them), is read again from there; one the demuxer changed (a
      // palette change beside it) is kept.
      StoredPacket s;
      s.size = std::max(packet->size, 0);
      s.tick = tick;
      s.key = key;
      // Side data would be lost by reading the bytes again, and a negative position means the
      // demuxer does not know the place; both cases keep the packet in memory.
      const bool plain = packet->size > 0 && packet->side_data_elems == 0 && packet->pos >= 0;
      const std::uint64_t at = std::uint64_t(std::max<std::int64_t>(packet->pos, 0));
      if (plain && SourceHolds(source, at, *packet, scratch)) {
        s.offset = at;
      } else if (plain && SourceHolds(source, at + 8, *packet, scratch)) {
        s.offset = at + 8;
      } else if (packet->size > 0) {
        // The clone holds its own reference to the data, along with the side data, so it survives
        // the unref at the end of this pass.
        s.kept.reset(av_packet_clone(packet.get()));
        if (!s.kept) TooLarge("no memory for a frame");
      }
      stored.push_back(std::move(s));
      // The highest tick so far, not the last one seen: after 5 and then 3, a packet without a
      // time gets 6.
      lastTick = anyTick ? std::max(lastTick, tick) : tick;
      anyTick = true;
    } else if (audio && packet->stream_index == audioIndex) {
      // A sound packet the decoder rejects is skipped and the walk goes on with the next.
      if (avcodec_send_packet(audio.get(), packet.get()) == 0) drainAudio();
    }
    av_packet_unref(packet.get());
  }
  out.endedCleanly = ended == AVERROR_EOF;
  if (audio) {
    // The null packet makes the decoder give up the frames it still holds. They must pass through
    // the resampler before its own tail is fetched, or the end of the sound would be missing.
    avcodec_send_packet(audio.get(), nullptr);
    drainAudio();
    appendAudio(nullptr);
  }
  if (packets.empty()) Refuse("the clip has no frames");

  // Frames in the order of their times (a stable sort keeps those of one tick as they came).
  std::vector<std::size_t> order(packets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted, not the records, so that one order serves both lists: ticks 0, 2, 1 give
  // the order 0, 2, 1. Each index occurs once, so each stored packet is moved once.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return packets[a].tick < packets[b].tick; });
  out.packets.reserve(order.size());
  codec->Packets().reserve(order.size());
  for (std::size_t i : order) {
    out.packets.push_back(packets[i]);
    codec->Packets().push_back(std::move(stored[i]));
  }
  out.packets.front().key = true;  // decoding always may start at the first frame
  // Set in both lists: the player sees the one in the answer, while DecodePacket takes the flag
  // from its own when it reads the bytes again.
  codec->Packets().front().key = true;
  out.codec = std::move(codec);
}

}  // namespace

}  // namespace platform::media

// The entry the player looks up (kOpenClipSymbol): nothing is thrown out of it.
extern "C" __attribute__((visibility("default"))) void nebrix_open_clip_2(platform::media::ClipSource& source,
                                                                          const platform::media::ClipLimits& limits,
                                                                          platform::media::ClipOpening& out) {
  using namespace platform::media;
  out = ClipOpening{};
  try {
    OpenClip(source, limits, out);
    return;
  } catch (const Refusal& r) {
    // Drops whatever was read before the refusal, such as the size or part of the sound, so that a
    // refused clip carries only its kind and reason.
    out = ClipOpening{};
    out.refusal = r.kind;
    out.reason = r.reason;
  } catch (const std::bad_alloc&) {
    out = ClipOpening{};
    out.refusal = ClipRefusal::kTooLarge;
    out.reason = "no memory for the clip";
  }
}
