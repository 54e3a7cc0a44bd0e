/*
 * Turns a list of indexed PNGs into an AVI clip held in memory, unpacks a clip into PNGs, and
 * renders a scene into PNGs plus the manifest that the first job reads. Run picks the handler by
 * the command word. Make goes through ParseManifest, DecodePng and EncodeClip, then reopens the
 * result before it saves it; Draw ends by writing a clip.txt that Make accepts. The handlers share
 * no state and finish their results in memory before the first file is written. Errors travel as
 * exceptions, so cleanup rests on destructors, above all that of Output, which owns the FFmpeg
 * objects.
 */
#include "tools/cliptool/ClipTool.h"

#include "framework/formats/XWaveFile.h"
#include "platform/media/AviClip.h"
#include "tools/cliptool/ClipScene.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/png/PaletteSource.h"
#include "tools/png/PngFile.h"
#include "tools/common/ToolWords.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <ostream>
#include <sstream>

namespace cliptool {
namespace {

namespace fs = std::filesystem;
using tools::ToolFailure;

// Caps the frame lines ParseManifest accepts and the frame count Frames will unpack, since both
// keep their whole result in memory. The messages spell the number out, so they change with it.
constexpr std::size_t kMaxFrames = 100000;

// The limits quoted here are enforced elsewhere by separate literals: 1 to 60000 ms in
// ParseManifest, sides in multiples of 4 and the sound formats in EncodeClip. Change them
// together.
const char kHelp[] =
    "usage: cliptool COMMAND ARGS...\n"
    "Makes the program's video clips and reads them back with the program's own player.\n"
    "\n"
    "  cliptool make MANIFEST OUT.avi [--codec zmbv|cram]\n"
    "      an AVI clip from 8-bit frames: indexed PNGs of one size in the indices of one\n"
    "      palette (the module's), each shown for its duration, and an optional WAV sound\n"
    "      track (PCM, 8 or 16 bits, 1 or 2 channels). zmbv (the default) keeps the indices\n"
    "      losslessly; cram (Microsoft Video 1) stores 16-bit colour, which the player maps\n"
    "      back to the nearest colours, in blocks of 4 by 4 (its frames' sides are multiples\n"
    "      of 4). The clip is read back by the player before it is written.\n"
    "  cliptool frames IN.avi OUTDIR\n"
    "      decodes the clip through the program's player into OUTDIR: one PNG a frame\n"
    "      (0000.png, 0001.png, ...: indexed for 8-bit frames, else true colour) and\n"
    "      frames.txt, each frame's file and its time in ms; a clip cut short (fewer frames\n"
    "      than its headers announce, or a damaged end) is bad input\n"
    "  cliptool draw SCENE OUTDIR [--font FONT.ttf] [--palette FILE] [--sound FILE.wav]\n"
    "      renders a scene into OUTDIR: its frames as indexed PNGs in the scene's palette and\n"
    "      clip.txt, the manifest of make (the scene's sound, if any, with it); --palette and\n"
    "      --sound stand for the scene's own lines\n"
    "\n"
    "A manifest has one command a line ('#' starts a comment), files relative to it:\n"
    "  frame FILE.png MS      a frame and how long it shows (1 to 60000 ms)\n"
    "  sound FILE.wav         the sound track (at most once)\n"
    "A scene has a canvas, a palette, then shapes drawn in order (colours are indices):\n"
    "  canvas W H frames N ms MS background INDEX\n"
    "  palette FILE           a palette source (PNG, PCX or 'PAL ')\n"
    "  sound FILE.wav\n"
    "  rect C X Y W H, ellipse C CX CY RX RY, polygon C X,Y X,Y X,Y..., text C X BASELINE PX \"TEXT\"\n"
    "      each may end with: frames FIRST-LAST (when shown) and move DX DY (over those frames)\n"
    "On bad input the tool writes nothing, prints one line and exits with 1 (2 for a bad\n"
    "command line).\n";

// Gives the base for names inside a manifest or scene: "art/clip.txt" gives "art", a bare
// "clip.txt" gives ".".
std::string FolderOf(const std::string& path) {
  const fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// An absolute name passes through untouched; Draw relies on this to keep its command line files
// from being looked up in the scene's folder.
std::string Join(const std::string& folder, const std::string& name) {
  return fs::path(name).is_absolute() ? name : (fs::path(folder) / name).string();
}

std::string ReadText(const std::string& path) {
  const std::vector<BYTE> b = tools::ReadWholeFile(path, tools::kMaxTextBytes);
  return std::string(b.begin(), b.end());
}

// The log level belongs to the whole process, not to one context. With it off, FFmpeg errors reach
// the user only through return codes and the exceptions thrown on them.
void QuietFfmpeg() { av_log_set_level(AV_LOG_QUIET); }

// The clip's bytes as the muxer's output: a growable buffer that seeks, so that the muxer goes
// back to fill in the headers' sizes and lengths and writes its index.
struct MemoryOutput {
  // The size is the furthest byte ever written, while pos is where the next write lands; after a
  // seek back the two differ.
  std::vector<BYTE> bytes;
  std::size_t pos = 0;
  // Called by the AVIO layer with the pointer given to avio_alloc_context. It overwrites in place
  // where bytes exist and grows the buffer only past its end, so patching a header leaves the data
  // after it intact.
  static int Write(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<MemoryOutput*>(opaque);
    if (size <= 0) return 0;
    // If pos was moved beyond the end, resize also fills the gap with zeros. With 100 bytes held,
    // pos 120 and size 10, the buffer becomes 130 bytes and bytes 100 to 119 are 0.
    if (self->pos + std::size_t(size) > self->bytes.size()) self->bytes.resize(self->pos + std::size_t(size));
    std::memcpy(self->bytes.data() + self->pos, buf, std::size_t(size));
    self->pos += std::size_t(size);
    return size;
  }
  // Moves pos without touching the bytes; a target beyond the end is allowed and takes up room
  // only when something is written there.
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MemoryOutput*>(opaque);
    const auto size = static_cast<int64_t>(self->bytes.size());
    int64_t to = 0;
    // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
      // A question about the size, not a move: pos must stay where it is.
      case AVSEEK_SIZE: return size;
      case SEEK_SET: to = offset; break;
      case SEEK_CUR: to = int64_t(self->pos) + offset; break;
      case SEEK_END: to = size + offset; break;
      default: return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    self->pos = std::size_t(to);
    return to;
  }
};

// Owns everything EncodeClip allocates, so a throw at any step frees what exists so far; members
// not yet made are null, which the free functions accept. The AVIO context keeps a pointer to
// memory, so an Output must not be moved or copied once io is set.
struct Output {
  MemoryOutput memory;
  AVIOContext* io = nullptr;
  AVFormatContext* oc = nullptr;
  AVCodecContext* video = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Output() {
    // The muxer context does not own this custom AVIO context; it is detached here and freed
    // separately below.
    if (oc) oc->pb = nullptr;
    avformat_free_context(oc);
    // avio_context_free leaves the buffer alone, so it is freed first. It is taken from io because
    // the AVIO layer may have replaced the block that was passed in.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    avcodec_free_context(&video);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
};

// FFmpeg calls report failure as a negative code; zero and positive results pass.
void Check(int r, const char* what) {
  if (r < 0) throw ToolFailure(std::string("libavformat: ") + what + " failed");
}

// Moves the packets the encoder has ready into the muxer. EncodeClip calls it after each frame it
// sends, so the encoder's output does not pile up until it refuses input, and once more after the
// closing null frame.
void Drain(Output& o, AVStream* stream) {
  for (;;) {
    const int r = avcodec_receive_packet(o.video, o.packet);
    // EAGAIN means the encoder wants another frame first, EOF that it has been flushed and is
    // empty; both are normal ends here.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    Check(r, "encoding a frame");
    // avformat_write_header may replace the time base asked for on the stream, so the encoder's
    // ticks are converted to the one the stream now has.
    av_packet_rescale_ts(o.packet, o.video->time_base, stream->time_base);
    o.packet->stream_index = stream->index;
    // The call takes over the packet's reference and leaves the packet blank, which is why one
    // AVPacket serves for the whole clip.
    Check(av_interleaved_write_frame(o.oc, o.packet), "writing a frame");
  }
}

}  // namespace

// Reads line by line, splitting on white space, so a file name can hold neither blanks nor '#'.
// Files are not opened here; the result holds only joined paths and durations, in the order of the
// lines.
Manifest ParseManifest(const std::string& text, const std::string& folder) {
  Manifest m;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    // Counts blank and comment lines too, so the number in a message matches a text editor's.
    ++n;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string kind, file, extra;
    if (!(in >> kind)) continue;
    const std::string where = "manifest line " + std::to_string(n) + ": ";
    if (kind == "frame") {
      long long ms = 0;
      // The extra read rejects anything left over: "100ms" parses as 100 and then "ms" remains,
      // and "1.5" leaves ".5". A number too large for long long fails the first read and gives the
      // same message.
      if (!(in >> file >> ms) || (in >> extra)) throw ToolFailure(where + "expected: frame FILE.png MS");
      // Checked while still a signed 64-bit value, so a negative or huge number cannot wrap into
      // range in the cast to DWORD below.
      if (ms < 1 || ms > 60000) throw ToolFailure(where + "a frame shows for 1 to 60000 ms");
      if (m.frames.size() >= kMaxFrames) throw ToolFailure(where + "more than 100000 frames");
      m.frames.push_back(ManifestFrame{Join(folder, file), DWORD(ms)});
    } else if (kind == "sound") {
      if (!(in >> file) || (in >> extra)) throw ToolFailure(where + "expected: sound FILE.wav");
      if (!m.sound.empty()) throw ToolFailure(where + "a second sound track");
      m.sound = Join(folder, file);
    } else {
      throw ToolFailure(where + "unknown command '" + tools::ShownWord(kind) + "'");
    }
  }
  if (m.frames.empty()) throw ToolFailure("the manifest has no frames");
  return m;
}

// Works in a fixed order: check the input, find the tick, set up the encoder and the streams,
// write the header, send sound and then pictures, flush, write the trailer. Both streams must
// exist before the header is written, and packets may follow only after it.
std::vector<BYTE> EncodeClip(int width, int height, const std::vector<std::vector<BYTE>>& frames,
                             const std::vector<DWORD>& durationsMs, const std::vector<BYTE>& palette,
                             const std::vector<BYTE>& wav, const std::string& codec) {
  QuietFfmpeg();
  // A wrong codec name is a usage error, unlike the other checks here, which are about the input's
  // contents.
  if (codec != "zmbv" && codec != "cram") throw tools::ToolUsageError("the codec is zmbv or cram");
  if (frames.empty() || frames.size() != durationsMs.size()) throw ToolFailure("no frames");
  if (palette.size() != 3 * 256) throw ToolFailure("the palette has not 256 colours");
  // Microsoft Video 1 codes blocks of 4 by 4 pixels.
  if (codec == "cram" && (width % 4 != 0 || height % 4 != 0)) {
    throw ToolFailure("cram clips are a multiple of 4 pixels wide and high, not " + std::to_string(width) + " by " +
                      std::to_string(height));
  }
  // One tick is the largest step every duration is a whole number of; a frame that never shows
  // would make it 0.
  DWORD tick = 0;
  // 64 bits are needed: 100000 frames of 60000 ms make 6,000,000,000 ms, more than a DWORD holds.
  std::uint64_t total = 0;
  for (DWORD d : durationsMs) {
    if (d == 0) throw ToolFailure("a frame shows for 0 ms");
    // gcd(0, d) is d, so the first duration seeds the tick. Durations of 100 and 250 ms give 50
    // ms, and the frames then last 2 and 5 ticks.
    tick = std::gcd(tick, d);
    total += d;
  }
  Output o;
  Check(avformat_alloc_output_context2(&o.oc, nullptr, "avi", nullptr), "making the AVI muxer");
  // FFmpeg's encoder for Microsoft Video 1 is called msvideo1; whether either encoder is present
  // depends on how the library was built.
  const AVCodec* encoder = avcodec_find_encoder_by_name(codec == "zmbv" ? "zmbv" : "msvideo1");
  if (!encoder) throw ToolFailure("this FFmpeg has no " + codec + " encoder");
  AVStream* vs = avformat_new_stream(o.oc, nullptr);
  o.video = avcodec_alloc_context3(encoder);
  if (!vs || !o.video) throw ToolFailure("no memory for the encoder");
  o.video->width = width;
  o.video->height = height;
  // This choice fixes the layout send must fill: one index byte a pixel plus a palette plane, or
  // two bytes a pixel without a palette.
  o.video->pix_fmt = codec == "zmbv" ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_RGB555LE;
  int num = 0, den = 0;
  // Expresses the tick in seconds in lowest terms: 50 ms is 50/1000, so the time base is 1/20 and
  // the frame rate 20/1.
  av_reduce(&num, &den, tick, 1000, 1 << 30);
  o.video->time_base = AVRational{num, den};
  o.video->framerate = AVRational{den, num};
  // Asks for key frames about 10 coded frames apart, which bounds how far back a decoder must
  // start to reach a given frame.
  o.video->gop_size = 10;
  o.video->keyint_min = 10;
  if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) o.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Size, format, time base and flags must be set before this call, and the stream's parameters
  // are copied after it so that they include what the encoder filled in while opening.
  Check(avcodec_open2(o.video, encoder, nullptr), "opening the encoder");
  Check(avcodec_parameters_from_context(vs->codecpar, o.video), "describing the video");
  vs->time_base = o.video->time_base;

  AVStream* as = nullptr;
  XWaveChunks chunks{};
  if (!wav.empty()) {
    std::string why;
    // Zero means success; otherwise why holds the reason, which goes into the message.
    if (ReadWaveChunks(wav, chunks, &why) != 0) throw ToolFailure("the sound track: " + why);
    const WAVEFORMATEX& f = chunks.format;
    if (f.wFormatTag != WAVE_FORMAT_PCM || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nChannels < 1 ||
        f.nChannels > 2 || f.nSamplesPerSec < 4000 || f.nSamplesPerSec > 96000) {
      throw ToolFailure("the sound track is not PCM of 8 or 16 bits, 1 or 2 channels, 4000 to 96000 Hz");
    }
    as = avformat_new_stream(o.oc, nullptr);
    if (!as) throw ToolFailure("no memory for the sound");
    AVCodecParameters* p = as->codecpar;
    p->codec_type = AVMEDIA_TYPE_AUDIO;
    // PCM in a WAV file is unsigned at 8 bits and signed little-endian at 16, so the samples can
    // be copied without conversion.
    p->codec_id = f.wBitsPerSample == 8 ? AV_CODEC_ID_PCM_U8 : AV_CODEC_ID_PCM_S16LE;
    p->sample_rate = int(f.nSamplesPerSec);
    av_channel_layout_default(&p->ch_layout, f.nChannels);
    p->bits_per_coded_sample = f.wBitsPerSample;
    // Bytes in one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4. The cutting
    // into pieces below counts in this unit.
    p->block_align = f.nChannels * f.wBitsPerSample / 8;
    p->bit_rate = std::int64_t(p->block_align) * 8 * p->sample_rate;
    // One tick is one sample, so the sound packets' timestamps are plain sample positions.
    as->time_base = AVRational{1, p->sample_rate};
  }
  // Must come from av_malloc, because the AVIO layer may free or replace it.
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(32768));
  if (!ioBuffer) throw ToolFailure("no memory for the output");
  o.io = avio_alloc_context(ioBuffer, 32768, 1, &o.memory, nullptr, &MemoryOutput::Write, &MemoryOutput::Seek);
  if (!o.io) {
    // Output only reaches the buffer through io, so when io was not made the buffer has to be
    // freed by hand.
    av_free(ioBuffer);
    throw ToolFailure("no memory for the output");
  }
  o.io->seekable = AVIO_SEEKABLE_NORMAL;
  o.oc->pb = o.io;
  Check(avformat_write_header(o.oc, nullptr), "writing the headers");

  o.frame = av_frame_alloc();
  o.packet = av_packet_alloc();
  if (!o.frame || !o.packet) throw ToolFailure("no memory for a frame");
  o.frame->format = o.video->pix_fmt;
  o.frame->width = width;
  o.frame->height = height;
  // Allocates planes for the format and size set just above, which therefore have to come first.
  Check(av_frame_get_buffer(o.frame, 0), "making a frame");
  // Converts one picture of indices to the encoder's format and encodes it at pts, counted in
  // ticks. It reads width * height bytes unchecked, so the caller compares the size first.
  const auto send = [&](const std::vector<BYTE>& indices, std::int64_t pts) {
    // The encoder may still hold a reference to the buffer of the previous frame; this gives the
    // frame a private buffer in that case, so the new pixels do not alter the old picture.
    Check(av_frame_make_writable(o.frame), "making a frame");
    for (int y = 0; y < height; ++y) {
      // Rows are addressed through linesize because FFmpeg may pad them beyond the picture's
      // width.
      uint8_t* row = o.frame->data[0] + std::ptrdiff_t(y) * o.frame->linesize[0];
      const BYTE* src = &indices[std::size_t(y) * width];
      if (codec == "zmbv") {
        std::memcpy(row, src, std::size_t(width));
        continue;
      }
      for (int x = 0; x < width; ++x) {
        const BYTE* c = &palette[3 * src[x]];
        // Keeps the top 5 bits of each channel. Red 255, green 128, blue 8 become 31, 16 and 1, so
        // v is 0x7E01, stored low byte first as 01 7E.
        const unsigned v = (unsigned(c[0] >> 3) << 10) | (unsigned(c[1] >> 3) << 5) | unsigned(c[2] >> 3);
        row[2 * x] = BYTE(v);
        row[2 * x + 1] = BYTE(v >> 8);
      }
    }
    if (codec == "zmbv") {
      for (int i = 0; i < 256; ++i) {
        // The palette plane holds 256 32-bit values in the machine's own byte order, alpha on top;
        // building an integer and copying it gets that order right.
        const std::uint32_t argb = 0xFF000000u | (std::uint32_t(palette[3 * i]) << 16) |
                                   (std::uint32_t(palette[3 * i + 1]) << 8) | palette[3 * i + 2];
        std::memcpy(o.frame->data[1] + 4 * i, &argb, 4);
      }
    }
    o.frame->pts = pts;
    Check(avcodec_send_frame(o.video, o.frame), "encoding a frame");
    Drain(o, vs);
  };

  // The sound first, in pieces of a tenth of a second; the muxer interleaves by time.
  if (as) {
    const BYTE* data = wav.data() + chunks.dataOffset;
    // The chunk's stated size is limited to the bytes the file really has after the data offset.
    const std::size_t bytes = std::min<std::size_t>(chunks.dataSize, wav.size() - chunks.dataOffset);
    const int align = as->codecpar->block_align;
    // At 44100 Hz in 16-bit stereo a piece is 4410 * 4 = 17640 bytes. Being a multiple of align,
    // it keeps every piece starting on a whole sample.
    const std::size_t piece = std::size_t(as->codecpar->sample_rate / 10) * std::size_t(align);
    for (std::size_t at = 0; at + std::size_t(align) <= bytes; at += piece) {
      // Changes only the last piece, which is cut down to whole samples; a remainder smaller than
      // one sample is dropped, and the loop condition stops before it.
      const std::size_t n = std::min(piece, bytes - at) / std::size_t(align) * std::size_t(align);
      Check(av_new_packet(o.packet, int(n)), "making a sound packet");
      std::memcpy(o.packet->data, data + at, n);
      o.packet->pts = o.packet->dts = std::int64_t(at / std::size_t(align));
      o.packet->duration = std::int64_t(n / std::size_t(align));
      o.packet->stream_index = as->index;
      Check(av_interleaved_write_frame(o.oc, o.packet), "writing the sound");
    }
  }
  // Each frame starts at the sum of the durations before it. For 100 and 250 ms with a 50 ms tick
  // the frames go at 0 and 2, and the repeat below goes at 350 / 50 - 1 = 6. If the last frame
  // lasts a single tick it already sits there, and a repeat would use the same timestamp twice.
  std::int64_t pts = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].size() != std::size_t(width) * height) throw ToolFailure("a frame of another size");
    send(frames[i], pts);
    pts += durationsMs[i] / tick;
  }
  // The last frame again at the last tick, so that the clip lasts its whole duration.
  if (durationsMs.back() > tick) send(frames.back(), std::int64_t(total / tick) - 1);
  // A null frame tells the encoder that no more input comes; the Drain after it collects what was
  // held back. Both must precede the trailer, which closes the file.
  Check(avcodec_send_frame(o.video, nullptr), "finishing the frames");
  Drain(o, vs);
  Check(av_write_trailer(o.oc), "writing the index");
  // Pushes what is still in the AVIO buffer through Write; the bytes may be taken from memory only
  // after this.
  avio_flush(o.io);
  return std::move(o.memory.bytes);
}

namespace {

// EncodeClip insists on exactly 768 bytes, so a shorter palette is padded with black and colours
// past the 256th are left out.
std::vector<BYTE> PaletteBytes(const std::vector<XPcxRgb>& colours) {
  std::vector<BYTE> p(3 * 256, 0);
  for (std::size_t i = 0; i < colours.size() && i < 256; ++i) {
    p[3 * i] = colours[i].red;
    p[3 * i + 1] = colours[i].green;
    p[3 * i + 2] = colours[i].blue;
  }
  return p;
}

int Make(const std::vector<std::string>& args, std::ostream& out) {
  std::string codec = "zmbv";
  std::vector<std::string> pos;
  // Index 0 is the command word. Words that are not a recognised option with its value count as
  // positional, so an unknown option normally ends in the usage message below.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--codec" && i + 1 < args.size()) {
      codec = args[++i];
    } else {
      pos.push_back(args[i]);
    }
  }
  if (pos.size() != 2) throw tools::ToolUsageError("usage: cliptool make MANIFEST OUT.avi [--codec zmbv|cram]");
  const Manifest m = ParseManifest(ReadText(pos[0]), FolderOf(pos[0]));
  std::vector<std::vector<BYTE>> frames;
  std::vector<DWORD> durations;
  std::vector<XPcxRgb> palette;
  int width = 0, height = 0;
  for (const ManifestFrame& f : m.frames) {
    const tools::PngPicture pic = tools::DecodePng(tools::ReadWholeFile(f.png), f.png);
    if (!pic.indexed) throw ToolFailure(f.png + ": not an indexed picture");
    // The first picture sets the clip's size and its palette. Later ones add only their indices,
    // so the PNGs of a manifest must share one palette.
    if (frames.empty()) {
      width = pic.width;
      height = pic.height;
      palette = pic.palette;
    } else if (pic.width != width || pic.height != height) {
      throw ToolFailure(f.png + ": " + std::to_string(pic.width) + " by " + std::to_string(pic.height) +
                        ", not the first frame's size");
    }
    frames.push_back(pic.pixels);
    durations.push_back(f.durationMs);
  }
  const std::vector<BYTE> wav = m.sound.empty() ? std::vector<BYTE>{} : tools::ReadWholeFile(m.sound);
  std::vector<BYTE> clip = EncodeClip(width, height, frames, durations, PaletteBytes(palette), wav, codec);
  // Read back by the program's own player before anything is written.
  std::unique_ptr<platform::media::AviClip> check;
  try {
    // Done before the file is written, so a clip the player refuses does not replace an existing
    // output.
    check = platform::media::AviClip::Open(clip);
  } catch (const platform::media::ClipError& e) {
    throw ToolFailure(std::string("the clip made does not read back: ") + e.what());
  }
  tools::WriteFileAtomically(pos[1], clip);
  // The figures come from the reopened clip, not from the manifest, whose number of frame lines
  // need not match the count shown.
  out << pos[1] << ": " << width << " by " << height << ", " << check->FrameCount() << " frames, "
      << check->LengthMs() << " ms" << (check->HasAudio() ? ", with sound" : "") << "\n";
  return 0;
}

std::vector<XPcxRgb> PngPalette(const platform::media::ClipPicture& pic) {
  std::vector<XPcxRgb> p(256);
  for (int i = 0; i < 256; ++i) p[std::size_t(i)] = XPcxRgb{pic.palette[std::size_t(i)].r, pic.palette[std::size_t(i)].g, pic.palette[std::size_t(i)].b};
  return p;
}

// Decodes from tick 0 upwards into one reused picture and keeps the encoded PNGs in memory, so a
// decoding error partway leaves the output folder untouched.
int Frames(const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() != 3) throw tools::ToolUsageError("usage: cliptool frames IN.avi OUTDIR");
  std::unique_ptr<platform::media::AviClip> clip;
  try {
    clip = platform::media::AviClip::Open(tools::ReadWholeFile(args[1]));
  } catch (const platform::media::ClipError& e) {
    throw ToolFailure(args[1] + ": " + e.what());
  }
  if (clip->FrameCount() > kMaxFrames) throw ToolFailure(args[1] + ": more than 100000 frames");
  // The player shows what a damaged clip holds; the tool writes only a whole one.
  if (!clip->IsComplete()) {
    throw ToolFailure(args[1] + ": the clip is cut short or damaged (" + std::to_string(clip->PacketCount()) +
                      " of the " + std::to_string(clip->AnnouncedFrames()) + " frames its headers announce)");
  }
  // Everything is made before anything is written.
  std::vector<std::pair<std::string, std::vector<BYTE>>> files;
  std::string list;
  platform::media::ClipPicture pic;
  for (std::uint64_t t = 0; t < clip->FrameCount(); ++t) {
    clip->DecodeThrough(t, pic);
    char name[32];
    // Four digits are a minimum: 7 gives 0007.png and 12345 gives 12345.png. The limit checked
    // above keeps the name well within the buffer.
    std::snprintf(name, sizeof name, "%04llu.png", static_cast<unsigned long long>(t));
    std::vector<BYTE> png;
    if (pic.indexed) {
      png = tools::EncodeIndexedPng(pic.pixels, pic.width, pic.height, PngPalette(pic));
    } else {
      std::vector<BYTE> rgba(std::size_t(pic.width) * pic.height * 4);
      for (std::size_t i = 0; i < std::size_t(pic.width) * pic.height; ++i) {
        // The decoded pixels are 3 bytes each and the PNG writer takes 4, so each gets an opaque
        // alpha of 255.
        std::memcpy(&rgba[4 * i], &pic.pixels[3 * i], 3);
        rgba[4 * i + 3] = 255;
      }
      png = tools::EncodeRgbaPng(rgba, pic.width, pic.height);
    }
    files.emplace_back(name, std::move(png));
    list += std::string(name) + " " + std::to_string(clip->TickToMs(t)) + "\n";
  }
  std::error_code ec;
  // A folder that already exists is not an error here; files in it with other names are left as
  // they are.
  fs::create_directories(args[2], ec);
  if (ec) throw ToolFailure(tools::SysError("cannot make " + args[2]));
  for (const auto& [name, bytes] : files) tools::WriteFileAtomically((fs::path(args[2]) / name).string(), bytes);
  // Written after the pictures it names.
  tools::WriteFileAtomically((fs::path(args[2]) / "frames.txt").string(), std::vector<BYTE>(list.begin(), list.end()));
  out << args[1] << ": " << clip->Width() << " by " << clip->Height() << ", " << clip->FrameCount() << " frames, "
      << clip->LengthMs() << " ms" << (clip->HasAudio() ? ", with sound" : "") << "\n";
  return 0;
}

int Draw(const std::vector<std::string>& args, std::ostream& out) {
  std::string font, paletteFile, soundFile;
  std::vector<std::string> pos;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--font" && i + 1 < args.size()) {
      font = args[++i];
    } else if (args[i] == "--palette" && i + 1 < args.size()) {
      paletteFile = args[++i];
    } else if (args[i] == "--sound" && i + 1 < args.size()) {
      soundFile = args[++i];
    } else {
      pos.push_back(args[i]);
    }
  }
  if (pos.size() != 2) {
    throw tools::ToolUsageError("usage: cliptool draw SCENE OUTDIR [--font FONT.ttf] [--palette FILE] [--sound FILE.wav]");
  }
  Scene scene = ParseScene(ReadText(pos[0]));
  const std::string folder = FolderOf(pos[0]);
  // Made absolute against the current directory so that Join below leaves it alone; a relative
  // name from the scene file is taken from the scene's folder instead.
  if (!paletteFile.empty()) scene.palette = fs::absolute(paletteFile).string();
  if (!soundFile.empty()) scene.sound = fs::absolute(soundFile).string();
  if (scene.palette.empty()) throw ToolFailure("the scene has no palette line and no --palette was given");
  const std::vector<XPcxRgb> palette = tools::LoadColors(Join(folder, scene.palette));
  // Sized to 256 so that any BYTE index a shape uses has an entry; those beyond the source's own
  // colours keep their initial value.
  std::vector<XPcxRgb> full(256);
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i) full[i] = palette[i];
  std::vector<std::pair<std::string, std::vector<BYTE>>> files;
  std::string manifest = "# Made by cliptool draw from " + fs::path(pos[0]).filename().string() + "\n";
  for (int n = 0; n < scene.frames; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.png", n);
    files.emplace_back(name, tools::EncodeIndexedPng(RenderFrame(scene, n, font), scene.width, scene.height, full));
    // Bare names suffice because clip.txt lands in the same folder as the frames, and
    // ParseManifest resolves them against that folder.
    manifest += std::string("frame ") + name + " " + std::to_string(scene.frameMs) + "\n";
  }
  // Written as an absolute path because the manifest lies in OUTDIR while the scene's sound name
  // is relative to the scene's folder; copied as it stood, it would be looked up in the wrong
  // place.
  if (!scene.sound.empty()) manifest += "sound " + fs::absolute(Join(folder, scene.sound)).string() + "\n";
  std::error_code ec;
  fs::create_directories(pos[1], ec);
  if (ec) throw ToolFailure(tools::SysError("cannot make " + pos[1]));
  for (const auto& [name, bytes] : files) tools::WriteFileAtomically((fs::path(pos[1]) / name).string(), bytes);
  tools::WriteFileAtomically((fs::path(pos[1]) / "clip.txt").string(), std::vector<BYTE>(manifest.begin(), manifest.end()));
  out << pos[0] << ": " << scene.frames << " frames of " << scene.width << " by " << scene.height << "\n";
  return 0;
}

}  // namespace

// The handlers receive the argument list with the command word at index 0 and read their own words
// from index 1. They return 0 on success and throw ToolUsageError or ToolFailure otherwise, so a
// new command should do the same.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::vector<tools::ToolCommand> commands = {
      {"make", [](const std::vector<std::string>& a, std::ostream& o) { return Make(a, o); }},
      {"frames", [](const std::vector<std::string>& a, std::ostream& o) { return Frames(a, o); }},
      {"draw", [](const std::vector<std::string>& a, std::ostream& o) { return Draw(a, o); }},
  };
  return tools::RunToolCommand("cliptool", kHelp, commands, args, out, err);
}

}  // namespace cliptool
