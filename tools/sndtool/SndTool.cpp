/*
 * Turns WAV files and synth recipes into the program's sound resources, and resources back into
 * WAV files. Input for the wave and ima commands goes through ReadWavAsMono, which checks the
 * format, mixes to mono floats of about -1 to 1 and resamples; MakeWaveResource or MakeImaResource
 * then encodes them. A finished image is parsed or decoded again with the program's own code
 * before it is returned or written, and writing is the last step of each command, so a failure
 * leaves no output. Errors travel as ToolFailure or ToolUsageError exceptions, and the functions
 * share no changing state.
 */
#include "tools/sndtool/SndTool.h"

#include "framework/formats/CSimpleAdpcm.h"
#include "framework/formats/XImaAdpcm.h"
#include "framework/formats/XWaveFile.h"
#include "tools/common/ToolCommands.h"
#include "tools/sndtool/SynthRecipe.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

namespace sndtool {
namespace {

using tools::ToolFailure;
using tools::ToolUsageError;

// The two numbers belong together: a mono IMA block has a 4-byte header that carries the first
// sample, then 252 bytes of two samples each, 504 + 1 = 505.
constexpr WORD kImaBlock = 256;
constexpr WORD kImaSamples = 505;
// The WAVE format tag for IEEE floating point samples.
constexpr WORD kWaveFormatFloat = 3;

// Repeats limits and sizes that the code below sets, such as the rate, the block size and the
// accepted widths, so change both together.
const char kHelp[] =
    "usage: sndtool COMMAND ARGS...\n"
    "Makes the program's sound resources and reads them back with the program's own reader.\n"
    "\n"
    "  sndtool wave IN.wav OUT      a 'WAVE' resource: a canonical 44-byte RIFF header and the\n"
    "                               samples at 22050 Hz, mono, 8-bit unsigned (other rates are\n"
    "                               converted with libsamplerate, widths and channels mixed down)\n"
    "  sndtool ima IN.wav OUT       an 'IMA ' resource: RIFF WAVE of format 0x11, 22050 Hz mono,\n"
    "                               256-byte blocks of 505 samples, from the project's encoder\n"
    "  sndtool synth RECIPE OUT.wav renders a synth recipe to 16-bit mono PCM (see below)\n"
    "  sndtool decode IN OUT.wav    the samples the program plays of a 'WAVE' or 'IMA '\n"
    "                               resource (an IMA sound decoded into the program's format), as\n"
    "                               a canonical 8-bit PCM WAV\n"
    "\n"
    "IN.wav is PCM of 8, 16, 24 or 32 bits (or 32-bit floats), any rate and channel count.\n"
    "Every output is read back through the program's reader before it is written; on bad input\n"
    "the tool writes nothing, prints one line and exits with 1 (2 for a bad command line).\n"
    "\n"
    "A recipe is one command a line ('#' starts a comment):\n"
    "  rate 22050            the output's samples a second (8000 to 48000)\n"
    "  tempo 120             quarter notes a minute\n"
    "  volume 0.8            the level of the whole sound, 0 to 1\n"
    "  wave sine             the voice: sine, square, triangle, saw or noise\n"
    "  envelope 5 40 0.6 80  attack ms, decay ms, sustain level 0..1, release ms\n"
    "  level 0.5             the voice's level, 0 to 1\n"
    "  note C5 1/4           a note (A to G, # or b, octave 0 to 8) for a duration\n"
    "  chord C4 E4 G4 1/2    notes together\n"
    "  tone 880 30ms         a frequency in Hz\n"
    "  sweep 1200 300 80ms   a frequency gliding from the first to the second\n"
    "  rest 1/8              silence\n"
    "  track                 a new track from the start, mixed with the ones before\n"
    "Durations are note values (1/4 a quarter note, 1/8, 3/8, 1 a whole note) at the tempo,\n"
    "or milliseconds (30ms).\n";

// Reads one little-endian sample at p and scales it to -1..1. The caller must have checked the
// width already, since anything but 8, 16 or 24 bits is read as four bytes.
double SampleOf(const BYTE* p, const WAVEFORMATEX& f) {
  switch (f.wBitsPerSample) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about 0.992.
    case 8: return (double(p[0]) - 128.0) / 128.0;
    case 16: return double(SHORT(WORD(p[0] | (p[1] << 8)))) / 32768.0;
    case 24: {
      // The three bytes go to the top of 32 bits so that shifting back down carries the sign: FF
      // FF FF becomes 0xFFFFFF00, then -1.
      const LONG v = LONG(DWORD(p[0]) << 8 | DWORD(p[1]) << 16 | DWORD(p[2]) << 24) >> 8;
      return double(v) / 8388608.0;
    }
    default: {
      const DWORD bits = ReadLe32(p);
      if (f.wFormatTag == kWaveFormatFloat) {
        float v;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        // A NaN or infinity becomes silence, as the resampling filter would otherwise spread it
        // over its neighbours.
        return std::isfinite(v) ? std::clamp(double(v), -1.0, 1.0) : 0.0;
      }
      return double(LONG(bits)) / 2147483648.0;
    }
  }
}

// Equal rates return the samples untouched. Otherwise the filter may overshoot slightly past
// -1..1, which is why the encoders below clamp.
std::vector<float> Resample(std::vector<float> in, DWORD from, DWORD to) {
  if (from == to || in.empty()) return in;
  const double ratio = double(to) / double(from);
  // Rounded up with 16 to spare: 1000 samples from 44100 to 22050 get room for 516. The resize
  // after the call cuts this to the number really made.
  std::vector<float> out(std::size_t(std::ceil(double(in.size()) * ratio)) + 16);
  SRC_DATA d{};
  d.data_in = in.data();
  d.input_frames = long(in.size());
  d.data_out = out.data();
  d.output_frames = long(out.size());
  d.src_ratio = ratio;
  if (const int e = src_simple(&d, SRC_SINC_BEST_QUALITY, 1)) throw ToolFailure(std::string("resampling: ") + src_strerror(e));
  out.resize(std::size_t(d.output_frames_gen));
  return out;
}

// Scales by 32767, not 32768, so that 1.0 still fits a SHORT. Clamping comes first, because a
// larger value would wrap round to the opposite sign.
std::vector<SHORT> ToShorts(const std::vector<float>& samples) {
  std::vector<SHORT> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    out[i] = SHORT(std::lround(std::clamp(double(samples[i]), -1.0, 1.0) * 32767.0));
  return out;
}

// The written resource must read back through the program's own reader.
void CheckWave(const std::vector<BYTE>& image, const WAVEFORMATEX& want, DWORD dataSize) {
  XWaveChunks c;
  std::string why;
  if (ReadWaveChunks(image, c, &why) != MMSYSERR_NOERROR) throw ToolFailure("the written image does not read back: " + why);
  // Compares the format and the length of the data, which are what the header states.
  if (!(c.format == want) || c.dataSize != dataSize) throw ToolFailure("the written image reads back different");
}

// Here args[0] is the command, args[1] the input and args[2] the output. The count is checked
// before the callers use args[2].
std::vector<BYTE> Input(const std::vector<std::string>& args) {
  if (args.size() != 3) throw ToolUsageError("sndtool " + args[0] + " takes an input and an output file");
  return tools::ReadWholeFile(args[1]);
}

// The resource is built and checked before WriteFileAtomically is entered, so a sound that fails
// leaves the output file alone.
int Convert(const std::vector<std::string>& args, bool ima) {
  const std::vector<BYTE> in = Input(args);
  const std::vector<float> mono = ReadWavAsMono(in, ProgramFormat().nSamplesPerSec);
  tools::WriteFileAtomically(args[2], ima ? MakeImaResource(mono) : MakeWaveResource(mono));
  return 0;
}

int Synth(const std::vector<std::string>& args) {
  if (args.size() != 3) throw ToolUsageError("sndtool synth takes a recipe and an output file");
  const std::vector<BYTE> text = tools::ReadWholeFile(args[1]);
  const SynthRecipe recipe = ParseRecipe(std::string(text.begin(), text.end()));
  const std::vector<SHORT> samples = RenderRecipe(recipe);
  std::vector<BYTE> bytes;
  bytes.reserve(samples.size() * 2);
  for (SHORT s : samples) AppendLe16(bytes, WORD(s));
  // Keeps the recipe's own rate at 16 bits instead of the program's format; the wave or ima
  // command can convert the result afterwards.
  const WAVEFORMATEX format = platform::PcmFormat(1, recipe.rate, 16);
  const std::vector<BYTE> image = MakePcmWaveImage(format, bytes);
  CheckWave(image, format, DWORD(bytes.size()));
  tools::WriteFileAtomically(args[2], image);
  return 0;
}

int Decode(const std::vector<std::string>& args) {
  const std::vector<BYTE> in = Input(args);
  tools::WriteFileAtomically(args[2], DecodeResource(in));
  return 0;
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid.
const WAVEFORMATEX& ProgramFormat() {
  static const WAVEFORMATEX format = platform::PcmFormat(1, 22050, 8);
  return format;
}

std::vector<float> ReadWavAsMono(std::span<const BYTE> wav, DWORD rate) {
  XWaveChunks c;
  std::string why;
  if (ReadWaveChunks(wav, c, &why) != MMSYSERR_NOERROR) throw ToolFailure("not a WAV file: " + why);
  const WAVEFORMATEX& f = c.format;
  // Floats are accepted at 32 bits only; another float width fails the next check as not PCM.
  const bool floats = f.wFormatTag == kWaveFormatFloat && f.wBitsPerSample == 32;
  if (f.wFormatTag != WAVE_FORMAT_PCM && !floats)
    throw ToolFailure("format " + std::to_string(f.wFormatTag) + " is not PCM");
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16 && f.wBitsPerSample != 24 && f.wBitsPerSample != 32)
    throw ToolFailure(std::to_string(f.wBitsPerSample) + "-bit samples (8, 16, 24 or 32 read)");
  // Refusing zero channels here also protects the divisions by frame and by the channel count
  // further down.
  if (f.nChannels == 0 || f.nChannels > 8) throw ToolFailure(std::to_string(f.nChannels) + " channels (1 to 8 read)");
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
    throw ToolFailure(std::to_string(f.nSamplesPerSec) + " samples a second (1000 to 192000 read)");
  const std::size_t step = f.wBitsPerSample / 8;
  const std::size_t frame = step * f.nChannels;
  // Samples must be packed without padding: 16-bit stereo needs a block align of exactly 4.
  if (f.nBlockAlign != frame) throw ToolFailure("a block align of " + std::to_string(f.nBlockAlign) + ", not " + std::to_string(frame));
  // Rounds down, so an incomplete last frame is dropped: 10 bytes at 4 a frame give 2 frames.
  const std::size_t frames = c.dataSize / frame;
  if (frames == 0) throw ToolFailure("the sound holds no samples");
  std::vector<float> mono(frames);
  const BYTE* data = wav.data() + c.dataOffset;
  for (std::size_t i = 0; i < frames; ++i) {
    double sum = 0;
    // The channels are averaged, not added, so the mix can't grow louder than its loudest channel:
    // 1.0 and 0.0 give 0.5.
    for (std::size_t ch = 0; ch < f.nChannels; ++ch) sum += SampleOf(data + i * frame + ch * step, f);
    mono[i] = float(sum / f.nChannels);
  }
  return Resample(std::move(mono), f.nSamplesPerSec, rate);
}

std::vector<BYTE> MakeWaveResource(const std::vector<float>& samples) {
  std::vector<BYTE> bytes(samples.size());
  // Silence becomes 128 and -1.0 becomes 0. Full level 1.0 would be 256, which the clamp brings
  // down to 255.
  for (std::size_t i = 0; i < samples.size(); ++i)
    bytes[i] = BYTE(std::clamp<long>(std::lround(double(samples[i]) * 128.0) + 128, 0, 255));
  const std::vector<BYTE> image = MakePcmWaveImage(ProgramFormat(), bytes);
  CheckWave(image, ProgramFormat(), DWORD(bytes.size()));
  return image;
}

std::vector<BYTE> MakeImaResource(const std::vector<float>& samples) {
  const std::vector<SHORT> pcm = ToShorts(samples);
  std::vector<BYTE> data;
  // Lives outside the loop so that the encoder gets the same state for one block after another.
  std::array<ima::ChannelState, 2> state{};
  // The last block may have fewer samples but still takes 256 bytes: 1000 samples make blocks of
  // 505 and 495.
  for (std::size_t at = 0; at < pcm.size(); at += kImaSamples) {
    std::vector<BYTE> block(kImaBlock);
    ima::EncodeBlock({pcm.data() + at, std::min<std::size_t>(kImaSamples, pcm.size() - at)}, 1, block, state);
    data.insert(data.end(), block.begin(), block.end());
  }
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  f.nChannels = 1;
  f.nSamplesPerSec = ProgramFormat().nSamplesPerSec;
  // Whole-number division: 22050 * 256 / 505 gives 11177 bytes a second.
  f.nAvgBytesPerSec = f.nSamplesPerSec * kImaBlock / kImaSamples;
  f.nBlockAlign = kImaBlock;
  f.wBitsPerSample = 4;
  // The two extra format bytes hold the samples per block, appended after the format; with them
  // the chunk is 20 bytes long.
  f.cbSize = 2;
  std::vector<BYTE> image;
  AppendFourCC(image, "RIFF");
  // Counts what follows this field: "WAVE" (4), the fmt chunk (8 + 20), the fact chunk (8 + 4),
  // the data header (8) and the data. Adding a chunk means changing this sum. Blocks of 256 bytes
  // keep the data even, so no pad byte is needed.
  AppendLe32(image, DWORD(4 + 8 + 20 + 8 + 4 + 8 + data.size()));
  AppendFourCC(image, "WAVE");
  AppendFourCC(image, "fmt ");
  AppendLe32(image, 20);
  AppendFormat(image, f, true);
  AppendLe16(image, kImaSamples);
  AppendFourCC(image, "fact");  // the true number of samples
  AppendLe32(image, 4);
  // Two full blocks could hold 1010 samples, so only this count tells that a sound has 1000.
  AppendLe32(image, DWORD(pcm.size()));
  AppendFourCC(image, "data");
  AppendLe32(image, DWORD(data.size()));
  image.insert(image.end(), data.begin(), data.end());
  // Goes further than CheckWave: the whole sound must decode into the program's format.
  CSimpleAdpcm check;
  if (check.Decode(image, ProgramFormat()) != MMSYSERR_NOERROR)
    throw ToolFailure("the written image does not decode: " + check.GetReason());
  return image;
}

std::vector<BYTE> DecodeResource(std::span<const BYTE> resource) {
  XWaveChunks c;
  std::string why;
  if (ReadWaveChunks(resource, c, &why) != MMSYSERR_NOERROR) throw ToolFailure("not a sound resource: " + why);
  std::vector<BYTE> samples;
  if (c.format.wFormatTag == WAVE_FORMAT_IMA_ADPCM) {
    CSimpleAdpcm d;
    if (d.Decode(resource, ProgramFormat()) != MMSYSERR_NOERROR) throw ToolFailure("the IMA sound is refused: " + d.GetReason());
    const std::vector<BYTE>& image = d.GetImage();
    // The decoder's image starts with its own header, which is skipped here because a new one is
    // made below.
    samples.assign(image.begin() + CSimpleAdpcm::kDataOffset, image.end());
  } else if (c.format.wFormatTag == WAVE_FORMAT_PCM) {
    const std::span<const BYTE> data = resource.subspan(c.dataOffset, c.dataSize);
    samples.assign(data.begin(), data.end());
  } else {
    throw ToolFailure("format " + std::to_string(c.format.wFormatTag) + " is neither 'WAVE' (1) nor 'IMA ' (17)");
  }
  const std::vector<BYTE> image = MakePcmWaveImage(ProgramFormat(), samples);
  CheckWave(image, ProgramFormat(), DWORD(samples.size()));
  return image;
}

// The table is built once. Its handlers return 0 on success and report trouble by throwing, which
// leaves the messages and exit codes to the shared command runner.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const std::vector<tools::ToolCommand> commands = {
      {"wave", [](const std::vector<std::string>& a, std::ostream&) { return Convert(a, false); }},
      {"ima", [](const std::vector<std::string>& a, std::ostream&) { return Convert(a, true); }},
      {"synth", [](const std::vector<std::string>& a, std::ostream&) { return Synth(a); }},
      {"decode", [](const std::vector<std::string>& a, std::ostream&) { return Decode(a); }}};
  return tools::RunToolCommand("sndtool", kHelp, commands, args, out, err);
}

}  // namespace sndtool
