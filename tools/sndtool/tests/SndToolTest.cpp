/*
 * Checks sndtool by running its commands on files the tests write, then reading the outputs back
 * with ReadWaveChunks and CSimpleAdpcm. Many inputs are sines of known period and level, so that
 * resampling, mixing down and coding can be judged within a tolerance. Refusals are checked by
 * exit code, by message and by the absence of an output file. ParseRecipe is also called directly
 * where event positions and frequencies matter.
 */
#include "tools/sndtool/SndTool.h"

#include "framework/formats/CSimpleAdpcm.h"
#include "framework/formats/XWaveFile.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/sndtool/SynthRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// A PCM WAV of a sine at `hz`, `seconds` long.
std::vector<BYTE> SineWav(DWORD rate, WORD channels, WORD bits, double hz, double seconds) {
  const std::size_t frames = std::size_t(rate * seconds);
  std::vector<BYTE> data;
  for (std::size_t i = 0; i < frames; ++i) {
    // The wave peaks at half of full scale and is the same in each channel, so mixing down to mono
    // leaves its level unchanged.
    const double v = 0.5 * std::sin(6.283185307 * hz * double(i) / rate);
    for (WORD c = 0; c < channels; ++c) {
      if (bits == 8) data.push_back(BYTE(std::lround(v * 127) + 128));
      else if (bits == 16) AppendLe16(data, WORD(SHORT(std::lround(v * 32767))));
      else {
        const LONG s = LONG(std::lround(v * 8388607));
        data.push_back(BYTE(s));
        data.push_back(BYTE(s >> 8));
        data.push_back(BYTE(s >> 16));
      }
    }
  }
  return MakePcmWaveImage(platform::PcmFormat(channels, rate, bits), data);
}

class SndToolTest : public ToolTest {
 protected:
  SndToolTest() : ToolTest("sndtool", &sndtool::Run) {}
  bool Exists(const std::string& name) const { return fs::exists(Path(name)); }
};

TEST_F(SndToolTest, HelpDocumentsEveryCommandAndTheProgramExitsNonZeroOnBadInput) {
  ASSERT_EQ(Run({"--help"}), 0);
  for (const char* word : {"sndtool wave", "sndtool ima", "sndtool synth", "sndtool decode", "envelope", "chord", "sweep"})
    EXPECT_NE(out_.find(word), std::string::npos) << word;
  WriteText("bad.wav", "RIFF");
  // The built program itself is started here, as only a real process shows that Run's result
  // becomes the exit status. system returns a wait status, which has to be unpacked first.
  const std::string cmd = std::string(SNDTOOL_PATH) + " wave " + Path("bad.wav") + " " + Path("out") + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_FALSE(Exists("out"));
}

TEST_F(SndToolTest, WaveMakesTheCanonicalImageOfTheProgramsFormatFromAnyPcm) {
  struct Case {
    DWORD rate;
    WORD channels, bits;
  };
  for (const Case& c : {Case{22050, 1, 8}, Case{44100, 2, 16}, Case{11025, 1, 16}, Case{48000, 2, 24}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.channels) + " " + std::to_string(c.bits));
    Write("in.wav", SineWav(c.rate, c.channels, c.bits, 441, 0.5));
    ASSERT_EQ(Run({"wave", Path("in.wav"), Path("out.wave")}), 0) << err_;
    const std::vector<BYTE> out = Read("out.wave");
    XWaveChunks chunks;
    ASSERT_EQ(ReadWaveChunks(out, chunks), MMSYSERR_NOERROR);
    EXPECT_EQ(chunks.format, platform::PcmFormat(1, 22050, 8));
    EXPECT_EQ(chunks.dataOffset, 44u);
    EXPECT_NEAR(double(chunks.dataSize), 11025.0, 2.0);
    // The 441 Hz sine keeps its period of 50 samples and its level of half the range.
    int peak = 0;
    // Starts 2000 samples in, away from the edges of the rate conversion. Half of full scale is 64
    // steps from the middle value 128.
    for (std::size_t i = 44 + 2000; i < 44 + 9000; ++i) peak = std::max(peak, std::abs(int(out[i]) - 128));
    EXPECT_NEAR(peak, 64, 3);
    EXPECT_NEAR(double(out[44 + 2000]), double(out[44 + 2050]), 3.0);
  }
}

TEST_F(SndToolTest, ImaMakesBlocksOf505SamplesThatDecodeCloseToTheSource) {
  Write("in.wav", SineWav(22050, 1, 16, 300, 0.2));
  ASSERT_EQ(Run({"ima", Path("in.wav"), Path("out.ima")}), 0) << err_;
  const std::vector<BYTE> out = Read("out.ima");
  XWaveChunks c;
  ASSERT_EQ(ReadWaveChunks(out, c), MMSYSERR_NOERROR);
  EXPECT_EQ(c.format.wFormatTag, WAVE_FORMAT_IMA_ADPCM);
  EXPECT_EQ(c.format.nChannels, 1);
  EXPECT_EQ(c.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(c.format.nBlockAlign, 256);
  // A block of 256 bytes has a 4-byte header, which holds the first sample, and 252 bytes of two
  // 4-bit codes each: 1 + 504 = 505.
  EXPECT_EQ(c.samplesPerBlock, 505);
  EXPECT_EQ(c.dataSize % 256, 0u);
  // The count rounds up: 4410 samples need (4410 + 504) / 505 = 9 blocks, the ninth with 370 real
  // samples and 135 of padding.
  EXPECT_EQ(c.dataSize / 256, (4410u + 504u) / 505u);
  ASSERT_EQ(Run({"decode", Path("out.ima"), Path("back.wav")}), 0) << err_;
  const std::vector<BYTE> back = Read("back.wav");
  XWaveChunks b;
  ASSERT_EQ(ReadWaveChunks(back, b), MMSYSERR_NOERROR);
  CSimpleAdpcm d;
  ASSERT_EQ(d.Decode(out, sndtool::ProgramFormat()), MMSYSERR_NOERROR);
  // The command must give the same samples as the decoder used directly. The decoder's image has
  // them from byte 46 and the written file from byte 44, so the headers are left out of the
  // comparison.
  EXPECT_EQ(std::vector<BYTE>(back.begin() + 44, back.begin() + 44 + long(b.dataSize)),
            std::vector<BYTE>(d.GetImage().begin() + 46, d.GetImage().end()));
  // The first 100 samples are skipped because ADPCM needs some to adapt its step size; 4000 stays
  // short of the 4410 source samples, so the padding is not judged.
  for (std::size_t i = 100; i < 4000; ++i) {
    const double want = 0.5 * std::sin(6.283185307 * 300 * double(i) / 22050) * 128 + 128;
    ASSERT_NEAR(double(back[44 + i]), want, 6.0) << i;
  }
}

TEST_F(SndToolTest, DecodeOfAWaveResourceIsItsDataChunk) {
  const std::vector<BYTE> samples = {0x80, 0x90, 0xA0, 0x70, 0x60};
  Write("in.wave", MakePcmWaveImage(sndtool::ProgramFormat(), samples));
  ASSERT_EQ(Run({"decode", Path("in.wave"), Path("out.wav")}), 0) << err_;
  const std::vector<BYTE> out = Read("out.wav");
  // Ends at byte 49, right after the five samples, so a pad byte after the odd-sized chunk would
  // not be compared.
  EXPECT_EQ(std::vector<BYTE>(out.begin() + 44, out.begin() + 49), samples);
}

TEST_F(SndToolTest, SynthRendersARecipeTheSameEveryTime) {
  WriteText("r.txt", "tempo 120\nwave square\nnote A4 1/4\nrest 1/4\nwave noise\ntone 100 20ms\n");
  ASSERT_EQ(Run({"synth", Path("r.txt"), Path("a.wav")}), 0) << err_;
  ASSERT_EQ(Run({"synth", Path("r.txt"), Path("b.wav")}), 0) << err_;
  EXPECT_EQ(Read("a.wav"), Read("b.wav"));
  XWaveChunks c;
  const std::vector<BYTE> a = Read("a.wav");
  ASSERT_EQ(ReadWaveChunks(a, c), MMSYSERR_NOERROR);
  // Without a rate line the default of 22050 applies. The 1.08 s below make 23814 samples of two
  // bytes: 11025 + 11025 + 441 + 1323.
  EXPECT_EQ(c.format, platform::PcmFormat(1, 22050, 16));
  // A quarter note at 120 a minute is 500 ms; the rest another 500; the noise 20; its release 60.
  EXPECT_EQ(c.dataSize / 2, std::size_t(std::lround(1.08 * 22050)));
  const sndtool::SynthRecipe r = sndtool::ParseRecipe("note A4 1/4\nchord C4 E4 G4 100ms\n");
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_NEAR(r.events[0].hz[0], 440.0, 1e-9);
  EXPECT_NEAR(r.events[1].hz[0], 261.6256, 1e-3);
  // The chord starts where the first note's 500 ms end; the note's 60 ms release overlaps it.
  EXPECT_EQ(r.events[1].start, 11025u);
}

TEST_F(SndToolTest, RecipesItCannotReadNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The blank line before C9 shows that empty lines are counted. 1/0 is refused by the lower bound
  // of the denominator, before any division. A rest alone moves the cursor, which is enough to bar
  // a rate line after it.
  for (const Case& c : {
           Case{"note H4 1/4\n", "line 1: \"H4\" is not a note (C4, F#5, Bb3)"},
           Case{"\nnote C9 1/4\n", "line 2: octave 9 is above 8"},
           Case{"tempo fast\n", "line 1: tempo \"fast\" is not a number"},
           Case{"volume 2\n", "line 1: volume 2 is outside 0 to 1"},
           Case{"wave organ\n", "line 1: no wave \"organ\" (sine, square, triangle, saw, noise)"},
           Case{"note C4\n", "line 1: \"note\" takes a note and a duration"},
           Case{"note C4 1/0\n", "line 1: duration 0 is outside 1 to 1000000"},
           Case{"play C4\n", "line 1: no command \"play\""},
           Case{"# nothing\nrest 1\n", "the recipe plays no sound"},
           Case{"rest 1\nrate 8000\nnote C4 1\n", "line 2: \"rate\" must come before the first sound"},
           Case{"tone 440 700000ms\n", "line 1: duration 700000 is outside 0 to 600000"},
       }) {
    WriteText("r.txt", c.text);
    EXPECT_EQ(Run({"synth", Path("r.txt"), Path("out.wav")}), 1) << c.text;
    EXPECT_EQ(err_, std::string("sndtool: ") + c.message + "\n") << c.text;
    EXPECT_FALSE(Exists("out.wav"));
  }
}

TEST_F(SndToolTest, BadInputIsRefusedOnOneLineAndWritesNothing) {
  std::vector<BYTE> ima = SineWav(22050, 1, 16, 300, 0.05);
  struct Case {
    const char* command;
    std::vector<BYTE> input;
    const char* message;
  };
  std::vector<BYTE> float64 = SineWav(22050, 1, 16, 300, 0.05);
  // Byte 20 is the low byte of the format tag in the 44-byte header, and byte 22 that of the
  // channel count, so each write changes a single field.
  float64[20] = 3;  // IEEE float, but 16 bits
  std::vector<BYTE> many = SineWav(22050, 1, 8, 300, 0.05);
  many[22] = 9;  // nine channels
  for (const Case& c : {
           Case{"wave", {'R', 'I', 'F', 'F'}, "not a WAV file: a chunk is larger than the data that hold it"},
           Case{"wave", {}, "not a WAV file: empty image"},
           Case{"wave", float64, "format 3 is not PCM"},
           Case{"ima", many, "9 channels (1 to 8 read)"},
           Case{"decode", SineWav(44100, 2, 16, 300, 0.01), "format 1 is neither"},
       }) {
    Write("in", c.input);
    const int rc = Run({c.command, Path("in"), Path("out")});
    if (std::string(c.message) == "format 1 is neither") {
      EXPECT_EQ(rc, 0) << "a PCM resource decodes as its bytes";
      std::filesystem::remove(Path("out"));
      continue;
    }
    EXPECT_EQ(rc, 1) << c.message;
    EXPECT_EQ(err_, std::string("sndtool: ") + c.message + "\n");
    EXPECT_FALSE(Exists("out"));
  }
  // A missing argument or an unknown command is a usage error, 2; an input file that does not
  // exist counts as bad input, 1.
  EXPECT_EQ(Run({"wave", Path("in")}), 2);
  ExpectOneLineError();
  EXPECT_EQ(Run({"squeak"}), 2);
  EXPECT_EQ(Run({"wave", Path("missing.wav"), Path("out")}), 1);
  ExpectOneLineError();
}

// A word of the recipe that an error quotes is cut short and its control bytes escaped.
TEST_F(SndToolTest, AHostileWordIsShownShortAndEscaped) {
  // The word goes in turn to four places that quote it: a note, a number, the command and the wave
  // name.
  for (const std::string& text : {"note " + HostileWord() + " 1/4\n", "tempo " + HostileWord() + "\n",
                                  HostileWord() + " C4\n", "wave " + HostileWord() + "\n"}) {
    WriteText("r.txt", text);
    EXPECT_EQ(Run({"synth", Path("r.txt"), Path("out.wav")}), 1);
    ExpectHostileWordShownShort();
    EXPECT_FALSE(Exists("out.wav"));
  }
}

}  // namespace
