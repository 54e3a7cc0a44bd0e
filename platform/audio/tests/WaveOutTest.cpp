/*
 * Drives the wave-out calls as a program would and checks header flags, callbacks, volume,
 * captures and mixed samples. Sound is consumed either by advancing the virtual clock, which
 * starts at 1000, or by asking the mixing stage to fill a buffer directly. A buffer is prepared,
 * written, played and marked done, and it must stay in place with its samples until then. The
 * fixture ends the stream first and then resets the mixing stage, gain, device count and forced
 * failures, which live outside the test object.
 */
#include "platform/audio/MixingStage.h"
#include "platform/audio/WaveOut.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <deque>
#include <vector>

namespace platform {
namespace {

class WaveOutTest : public testing::HeadlessTest {
 protected:
  void TearDown() override {
    if (wave_) {
      // The reset must come first: closing is refused with WAVERR_STILLPLAYING while a header is
      // queued. It also hands the headers back before `buffers_` is destroyed.
      waveOutReset(wave_);
      waveOutClose(wave_);
    }
    MixingStage::Get().Shutdown();
    MixingStage::SetMasterGain(0xFFFFFFFF);
    SetWaveOutDeviceCount(std::nullopt);
    FailWaveOutWrites(0);
    HeadlessTest::TearDown();
  }
  HWAVEOUT Open(const WAVEFORMATEX& f, DWORD_PTR callback = 0, DWORD_PTR instance = 0) {
    EXPECT_EQ(waveOutOpen(&wave_, WAVE_MAPPER, &f, callback, instance, callback ? CALLBACK_FUNCTION : CALLBACK_NULL),
              MMSYSERR_NOERROR);
    return wave_;
  }
  // The header points into this object's own `bytes`, so a copy of a Buffer would carry a header
  // that still points at the original's samples.
  struct Buffer {
    std::vector<BYTE> bytes;
    WAVEHDR header;
    explicit Buffer(std::vector<BYTE> b) : bytes(std::move(b)) {
      header.lpData = reinterpret_cast<char*>(bytes.data());
      header.dwBufferLength = DWORD(bytes.size());
    }
  };
  // The result of preparing is not checked here, but a header left unprepared shows up as
  // WAVERR_UNPREPARED from the write.
  MMRESULT Write(Buffer& b) {
    waveOutPrepareHeader(wave_, &b.header, sizeof(WAVEHDR));
    return waveOutWrite(wave_, &b.header, sizeof(WAVEHDR));
  }
  // Runs from 40 to 209 and starts again at index 170, so a shifted or lost byte shows up in a
  // comparison.
  static std::vector<BYTE> Ramp(std::size_t n) {
    std::vector<BYTE> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = BYTE(40 + i % 170);
    return v;
  }
  // Buffers live as long as the test's stream.
  Buffer& Make(std::vector<BYTE> bytes) { return buffers_.emplace_back(std::move(bytes)); }
  // A file that cannot be opened gives an empty vector, which the callers' size checks catch.
  static std::vector<BYTE> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  HWAVEOUT wave_ = nullptr;
  // A deque, because adding at its end does not move existing elements, and a queued header is
  // known by its address.
  std::deque<Buffer> buffers_;
  // One byte per frame, so 22050 bytes last one second and 2205 bytes last 100 ms.
  const WAVEFORMATEX program_ = PcmFormat(1, 22050, 8);
};

TEST_F(WaveOutTest, TheOneDeviceHasVolumeControlAndTheMapperReachesIt) {
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  for (UINT_PTR id : {UINT_PTR(0), UINT_PTR(WAVE_MAPPER)}) {
    WAVEOUTCAPS caps;
    ASSERT_EQ(waveOutGetDevCaps(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_TRUE(caps.dwSupport & WAVECAPS_VOLUME);
    // WAVE_FORMAT_2M08 stands for 22.05 kHz, mono, 8-bit: the format of `program_`.
    EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_2M08);
    EXPECT_EQ(caps.wChannels, 2);
  }
  WAVEOUTCAPS caps;
  EXPECT_EQ(waveOutGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutGetDevCaps(0, &caps, 4), MMSYSERR_INVALPARAM);
}

TEST_F(WaveOutTest, AMachineWithoutTheDeviceRefusesEveryCall) {
  SetWaveOutDeviceCount(0);
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  WAVEOUTCAPS caps;
  // The mapper and a numbered device fail differently when no device exists: no driver for the
  // first, a bad id for the second.
  EXPECT_EQ(waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  HWAVEOUT h = nullptr;
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &program_, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &program_, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(h, nullptr);
  DWORD v = 0;
  EXPECT_EQ(waveOutGetVolume(WaveOutDeviceHandle(0), &v), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutSetVolume(WaveOutDeviceHandle(0), 0), MMSYSERR_BADDEVICEID);
}

TEST_F(WaveOutTest, TheQueryAcceptsPcmItCanPlayAndNothingElse) {
  struct Case {
    WAVEFORMATEX format;
    MMRESULT result;
  };
  WAVEFORMATEX badAlign = program_;
  // One channel of 8 bits makes a block of 1 byte, so 2 contradicts the other fields. The average
  // below is wrong in the same way: it would have to be 22050.
  badAlign.nBlockAlign = 2;
  WAVEFORMATEX badAverage = program_;
  badAverage.nAvgBytesPerSec = 1;
  WAVEFORMATEX ima = program_;
  ima.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  for (const Case& c : {Case{program_, 0}, Case{PcmFormat(2, 44100, 16), 0}, Case{PcmFormat(1, 11025, 8), 0},
                        Case{PcmFormat(3, 22050, 8), WAVERR_BADFORMAT}, Case{PcmFormat(1, 22050, 12), WAVERR_BADFORMAT},
                        Case{PcmFormat(1, 1000, 8), WAVERR_BADFORMAT}, Case{badAlign, WAVERR_BADFORMAT},
                        Case{badAverage, WAVERR_BADFORMAT}, Case{ima, WAVERR_BADFORMAT}}) {
    // A query opens nothing, so the handle pointer may be null.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.result)
        << c.format.nChannels << " " << c.format.nSamplesPerSec << " " << c.format.wBitsPerSample;
  }
  EXPECT_EQ(waveOutOpen(&wave_, WAVE_MAPPER, &program_, 0, 0, CALLBACK_WINDOW), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(waveOutOpen(&wave_, 3, &program_, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  // The refused opens leave the handle null, and so TearDown has nothing to close.
  EXPECT_EQ(wave_, nullptr);
}

TEST_F(WaveOutTest, AHeaderIsDoneWhenItsLastByteHasPlayedOnTheVirtualClock) {
  Open(program_);
  Buffer& b = Make(Ramp(2205));  // 100 ms
  EXPECT_EQ(waveOutWrite(wave_, &b.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  EXPECT_EQ(b.header.dwFlags, 0u) << "a failed write changes no flag";
  ASSERT_EQ(Write(b), MMSYSERR_NOERROR);
  EXPECT_EQ(b.header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  // While the header is queued, writing it again, unpreparing it and closing the device are all
  // refused.
  EXPECT_EQ(waveOutWrite(wave_, &b.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(wave_, &b.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(wave_), WAVERR_STILLPLAYING);
  // Written at 1000 and lasting 100 ms, the buffer must be unfinished at 1099 and done at exactly
  // 1100.
  clock().AdvanceTo(1099);
  EXPECT_FALSE(b.header.dwFlags & WHDR_DONE);
  clock().AdvanceTo(1100);
  EXPECT_EQ(b.header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(waveOutUnprepareHeader(wave_, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // Unpreparing clears only the prepared flag; the done flag stays.
  EXPECT_EQ(b.header.dwFlags, WHDR_DONE);
}

TEST_F(WaveOutTest, AForcedWriteFailureLeavesTheFlagsAndLosesOnlyThatBuffer) {
  Open(program_);
  Buffer& a = Make(Ramp(2205));
  Buffer& b = Make(Ramp(2205));
  FailWaveOutWrites(1, MMSYSERR_NOMEM);
  waveOutPrepareHeader(wave_, &a.header, sizeof(WAVEHDR));
  // Set by hand, as on a header used before, so that the check below can tell whether the failed
  // write touched it.
  a.header.dwFlags |= WHDR_DONE;
  EXPECT_EQ(waveOutWrite(wave_, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOMEM);
  EXPECT_EQ(a.header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  ASSERT_EQ(Write(b), MMSYSERR_NOERROR);
  // Both buffers last 100 ms. That the second is done at 1100 and not 1200 shows the refused one
  // took up no time in the stream.
  clock().AdvanceTo(1100);
  EXPECT_TRUE(b.header.dwFlags & WHDR_DONE);
}

TEST_F(WaveOutTest, PauseHoldsTheStreamResetEndsItAndCallbacksReportEachStep) {
  struct Seen {
    std::vector<UINT> messages;
    std::vector<WAVEHDR*> done;
  } seen;
  auto cb = [](HWAVEOUT, UINT msg, DWORD_PTR inst, DWORD_PTR p1, DWORD_PTR) {
    auto* s = reinterpret_cast<Seen*>(inst);
    s->messages.push_back(msg);
    if (msg == WOM_DONE) s->done.push_back(reinterpret_cast<WAVEHDR*>(p1));
  };
  // The unary plus turns the captureless lambda into a plain function pointer, which can then be
  // cast to an integer.
  Open(program_, reinterpret_cast<DWORD_PTR>(+cb), reinterpret_cast<DWORD_PTR>(&seen));
  Buffer& a = Make(Ramp(2205));
  Buffer& b = Make(Ramp(2205));
  ASSERT_EQ(waveOutPause(wave_), MMSYSERR_NOERROR);
  ASSERT_EQ(Write(a), MMSYSERR_NOERROR);
  clock().AdvanceTo(1500);
  EXPECT_FALSE(a.header.dwFlags & WHDR_DONE) << "a paused stream plays nothing";
  ASSERT_EQ(waveOutRestart(wave_), MMSYSERR_NOERROR);
  // The 500 ms spent paused do not count: playing starts at the restart at 1500 and ends 100 ms
  // later.
  clock().AdvanceTo(1600);
  EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
  ASSERT_EQ(Write(b), MMSYSERR_NOERROR);
  clock().AdvanceTo(1650);
  // The second buffer was written at 1600 and would end at 1700, so the reset cuts it off halfway.
  // It is still marked done and reported with WOM_DONE, before the close is reported.
  ASSERT_EQ(waveOutReset(wave_), MMSYSERR_NOERROR);
  EXPECT_EQ(b.header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  ASSERT_EQ(waveOutClose(wave_), MMSYSERR_NOERROR);
  // Keeps TearDown from resetting and closing a handle that is already closed.
  wave_ = nullptr;
  EXPECT_EQ(seen.messages, (std::vector<UINT>{WOM_OPEN, WOM_DONE, WOM_DONE, WOM_CLOSE}));
  EXPECT_EQ(seen.done, (std::vector<WAVEHDR*>{&a.header, &b.header}));
}

TEST_F(WaveOutTest, TheCapturesHoldTheWrittenBytesAtTheTimesTheyPlayed) {
  const std::filesystem::path dir = testing::MakeTestFolder("waveout-capture");
  const std::string prefix = (dir / "run").string();
  ASSERT_TRUE(MixingStage::Get().StartCapture(prefix));
  Open(program_);
  clock().AdvanceTo(1200);
  Buffer& a = Make(Ramp(1000));
  Buffer& b = Make(Ramp(700));
  ASSERT_EQ(Write(a), MMSYSERR_NOERROR);
  clock().AdvanceTo(1400);
  ASSERT_EQ(Write(b), MMSYSERR_NOERROR);
  clock().AdvanceTo(1500);
  // The capture is stopped before its files are read back below.
  MixingStage::Get().StopCapture();

  const std::vector<BYTE> wave = ReadFile(dir / "run-waveout.wav");
  ASSERT_GT(wave.size(), 44u);
  EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 12), "WAVE");
  // The capture's timeline begins at clock time 0, not where the capture was started. After the
  // 44-byte header, 1200 ms is 26460 bytes in and 1400 ms is 30870.
  const std::size_t at1200 = 44 + 1200 * 22050 / 1000, at1400 = 44 + 1400 * 22050 / 1000;
  ASSERT_GE(wave.size(), at1400 + 700);
  EXPECT_EQ(std::vector<BYTE>(wave.begin() + long(at1200), wave.begin() + long(at1200 + 1000)), a.bytes);
  EXPECT_EQ(std::vector<BYTE>(wave.begin() + long(at1400), wave.begin() + long(at1400 + 700)), b.bytes);
  EXPECT_EQ(wave[at1200 - 1], 0x80) << "silence before the sound";
  EXPECT_EQ(wave[at1200 + 1000], 0x80) << "and after it";

  const std::vector<BYTE> mix = ReadFile(dir / "run-mix.wav");
  // The mix is 16-bit stereo, four bytes a frame, so the same instant lies at 44 + 26460 * 4 =
  // 105884.
  const std::size_t frame = 44 + (1200 * 22050 / 1000) * 4;
  ASSERT_GE(mix.size(), frame + 4000);
  for (std::size_t i = 0; i < 1000; ++i) {
    // 8-bit samples are unsigned around 128: the ramp's lowest byte, 40, becomes -88 * 256 =
    // -22528. The mono sample must appear unchanged on both sides.
    const SHORT want = SHORT((int(a.bytes[i]) - 128) * 256);
    const BYTE* p = mix.data() + frame + 4 * i;
    ASSERT_EQ(SHORT(WORD(p[0] | (p[1] << 8))), want) << i;
    ASSERT_EQ(SHORT(WORD(p[2] | (p[3] << 8))), want) << i;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(WaveOutTest, TheWaveVolumeIsTheProgramsOwnMasterGain) {
  // Before any output exists.
  ASSERT_EQ(waveOutSetVolume(WaveOutDeviceHandle(0), 0x80004000), MMSYSERR_NOERROR);
  DWORD v = 0;
  // Set on device 0 and read through the mapper: both reach the same volume, as does the opened
  // stream further down.
  ASSERT_EQ(waveOutGetVolume(WaveOutDeviceHandle(WAVE_MAPPER), &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x80004000u);
  Open(program_);
  ASSERT_EQ(waveOutGetVolume(wave_, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x80004000u);
  Buffer& a = Make(std::vector<BYTE>(400, 0xFF));
  ASSERT_EQ(Write(a), MMSYSERR_NOERROR);
  std::vector<BYTE> out(16);
  MixingStage::Get().Fill(out.data(), int(out.size()));
  const SHORT left = SHORT(WORD(out[0] | (out[1] << 8))), right = SHORT(WORD(out[2] | (out[3] << 8)));
  // The low word of the volume is the left side and the high word the right. 0xFF is 127 above the
  // centre, or 32512 in 16 bits; scaled, that gives about 8128 left and 16256 right, with 1
  // allowed for rounding.
  EXPECT_NEAR(left, 127 * 256 * 0x4000 / 0xFFFF, 1);
  EXPECT_NEAR(right, 127 * 256 * 0x8000 / 0xFFFF, 1);
  EXPECT_EQ(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(&v), &v), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOutTest, StreamsThatPlayTogetherAreAddedAndTheSumIsClamped) {
  HWAVEOUT mono = Open(program_);
  HWAVEOUT stereo = nullptr;
  const WAVEFORMATEX s16 = PcmFormat(2, 22050, 16);
  ASSERT_EQ(waveOutOpen(&stereo, WAVE_MAPPER, &s16, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Buffer& a = Make(std::vector<BYTE>(8, 0xC0));  // +64 x 256 on both sides
  std::vector<BYTE> frames;
  // Four frames with 1000 on the left, then four with 30000: the first sum fits into 16 bits, the
  // second does not.
  for (SHORT l : {SHORT(1000), SHORT(30000)}) {
    for (int i = 0; i < 4; ++i) {
      frames.push_back(BYTE(l));
      frames.push_back(BYTE(WORD(l) >> 8));
      frames.push_back(BYTE(0x00));  // right: -32768 + 0
      frames.push_back(BYTE(0x80));
    }
  }
  Buffer& b = Make(frames);
  ASSERT_EQ(Write(a), MMSYSERR_NOERROR);
  waveOutPrepareHeader(stereo, &b.header, sizeof(WAVEHDR));
  ASSERT_EQ(waveOutWrite(stereo, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // Eight frames, the exact length of both buffers, so one fill finishes them and their done flags
  // are set without the clock being moved.
  std::vector<BYTE> out(8 * 4);
  MixingStage::Get().Fill(out.data(), int(out.size()));
  auto side = [&](int frame, int ch) { return SHORT(WORD(out[std::size_t(frame * 4 + ch * 2)] | (out[std::size_t(frame * 4 + ch * 2 + 1)] << 8))); };
  EXPECT_EQ(side(0, 0), 16384 + 1000);
  // 16384 - 32768 = -16384 is within range, so the clamp must leave it alone.
  EXPECT_EQ(side(0, 1), 16384 - 32768);
  EXPECT_EQ(side(4, 0), 32767) << "16384 + 30000 is clamped";
  EXPECT_EQ(side(4, 1), 16384 - 32768);
  EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
  EXPECT_TRUE(b.header.dwFlags & WHDR_DONE);
  // Only the mono handle is kept in `wave_` for TearDown; this one has to be closed here.
  waveOutClose(stereo);
  (void)mono;
}

TEST_F(WaveOutTest, AStreamOfAnotherRateIsConvertedAndTakesItsOwnTime) {
  Open(PcmFormat(1, 11025, 16));
  std::vector<BYTE> tone(1102 * 2);  // 100 ms
  // Only the high byte is set, giving a square wave between -8192 and 8192 that changes sign every
  // 20 samples.
  for (std::size_t i = 0; i < tone.size(); i += 2) tone[i + 1] = (i / 40) % 2 ? 0x20 : 0xE0;
  Buffer& a = Make(tone);
  ASSERT_EQ(Write(a), MMSYSERR_NOERROR);
  clock().AdvanceTo(1090);
  // Consumed at the 22050 Hz of the output without conversion, the 1102 frames would be over after
  // 50 ms, at 1050. The checks at 1090 and 1130 leave some room around the true 100 ms.
  EXPECT_FALSE(a.header.dwFlags & WHDR_DONE);
  clock().AdvanceTo(1130);
  EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
}

}  // namespace
}  // namespace platform
