// The stand-in of "WavMix32", reached by name: sessions, channels, waves opened from memory and
// freed by the session itself, plays queued, looped and flushed, mixed in the mixing stage.
#include "platform/audio/MixingStage.h"
#include "platform/audio/WaveMix.h"
#include "platform/base/MultimediaFile.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/windows/Libraries.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void Le16(std::vector<BYTE>& v, WORD x) {
  v.push_back(BYTE(x));
  v.push_back(BYTE(x >> 8));
}
void Le32(std::vector<BYTE>& v, DWORD x) {
  Le16(v, WORD(x));
  Le16(v, WORD(x >> 16));
}
// Copies exactly four characters and no terminator, so the text must have at least four.
void Tag(std::vector<BYTE>& v, const char* t) { v.insert(v.end(), t, t + 4); }

// A RIFF WAVE image of the format holding the bytes.
std::vector<BYTE> Image(WAVEFORMATEX f, const std::vector<BYTE>& data) {
  std::vector<BYTE> v;
  Tag(v, "RIFF");
  // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk with
  // its header, 8 for the data chunk's header, then the samples. 100 bytes of samples give 136, in
  // an image of 144 bytes.
  Le32(v, DWORD(4 + 24 + 8 + data.size()));
  Tag(v, "WAVE");
  Tag(v, "fmt ");
  Le32(v, 16);
  Le16(v, f.wFormatTag);
  Le16(v, f.nChannels);
  Le32(v, f.nSamplesPerSec);
  Le32(v, f.nAvgBytesPerSec);
  Le16(v, f.nBlockAlign);
  Le16(v, f.wBitsPerSample);
  Tag(v, "data");
  Le32(v, DWORD(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

class WaveMixStandInTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    library_ = LoadLibraryA("WAVMIX32.DLL");
    ASSERT_NE(library_, nullptr);
    init_ = Get<WaveMixConfigureInitProc>("WaveMixConfigureInit");
    openChannel_ = Get<WaveMixOpenChannelProc>("WaveMixOpenChannel");
    activate_ = Get<WaveMixActivateProc>("WaveMixActivate");
    openWave_ = Get<WaveMixOpenWaveProc>("WaveMixOpenWave");
    play_ = Get<WaveMixPlayProc>("WaveMixPlay");
    flush_ = Get<WaveMixFlushChannelProc>("WaveMixFlushChannel");
    close_ = Get<WaveMixCloseSessionProc>("WaveMixCloseSession");
    ASSERT_NE(Get<WaveMixPumpProc>("WaveMixPump"), nullptr);
    ASSERT_TRUE(init_ && openChannel_ && activate_ && openWave_ && play_ && flush_ && close_);
    EXPECT_EQ(Get<FARPROC>("WaveMixFreeWave"), nullptr) << "the session frees its waves itself";
  }
  void TearDown() override {
    // A test that closes its session itself must null `session_`, or the second close returns an
    // error and fails here.
    if (session_) {
      EXPECT_EQ(close_(session_), 0u);
    }
    // Counted after the close, so it also catches waves that were opened but never played. The
    // library is let go only afterwards, because `close_` is a function inside it.
    EXPECT_EQ(LiveWaveMixWaves(), 0);
    FreeLibrary(library_);
    MixingStage::Get().Shutdown();
    HeadlessTest::TearDown();
  }
  template <class P>
  P Get(const char* name) {
    return reinterpret_cast<P>(GetProcAddress(library_, name));
  }
  void Start(WORD channels = 1) {
    MIXCONFIG c;
    c.dwFlags = WMIX_CONFIG_CHANNELS;
    c.wChannels = channels;
    session_ = init_(&c);
    ASSERT_NE(session_, nullptr);
    // Opens eight channels by count, which is why later plays on 9 and flushes of 12 are refused.
    // A fatal assertion in this helper leaves only the helper, not the calling test.
    ASSERT_EQ(openChannel_(session_, 8, WMIX_OPENCOUNT), 0u);
    ASSERT_EQ(activate_(session_, TRUE), 0u);
  }
  // The image travels as a pointer to an MMIOINFO cast to a string pointer. Many callers pass a
  // temporary image that is gone when their statement ends, so the wave must not depend on those
  // bytes later.
  MIXWAVE* Open(const std::vector<BYTE>& image, DWORD flags = WMIX_MEMORY) {
    MMIOINFO info;
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<char*>(const_cast<BYTE*>(image.data()));
    info.cchBuffer = LONG(image.size());
    return openWave_(session_, reinterpret_cast<LPSTR>(&info), nullptr, flags);
  }
  // `loops` counts the passes after the first: 0 plays once, 1 plays twice.
  UINT Play(MIXWAVE* wave, int channel, DWORD flags = WMIX_CLEARQUEUE, WORD loops = 0) {
    MIXPLAYPARAMS p;
    p.hMixSession = session_;
    p.iChannel = channel;
    p.lpMixWave = wave;
    p.dwFlags = flags;
    p.wLoops = loops;
    return play_(&p);
  }
  // The mono output samples of the next `frames` frames, taken at once.
  std::vector<int> Pull(std::size_t frames) {
    // Output frames are four bytes, two 16-bit sides; only the left one is kept. The cast to SHORT
    // restores the sign, so bytes 00 10 give 4096 and 00 F0 give -4096.
    const std::vector<BYTE> out = backend().PullAudio(int(frames * 4));
    std::vector<int> left;
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) left.push_back(SHORT(WORD(out[i] | (out[i + 1] << 8))));
    return left;
  }

  HMODULE library_ = nullptr;
  HANDLE session_ = nullptr;
  WaveMixConfigureInitProc init_ = nullptr;
  WaveMixOpenChannelProc openChannel_ = nullptr;
  WaveMixActivateProc activate_ = nullptr;
  WaveMixOpenWaveProc openWave_ = nullptr;
  WaveMixPlayProc play_ = nullptr;
  WaveMixFlushChannelProc flush_ = nullptr;
  WaveMixCloseSessionProc close_ = nullptr;
};

TEST_F(WaveMixStandInTest, SessionsAndChannelsAreChecked) {
  MIXCONFIG bad;
  // Start leaves `wSize` at its default and succeeds, so the altered size alone causes this
  // refusal.
  bad.wSize = 10;
  EXPECT_EQ(init_(&bad), nullptr);
  MIXCONFIG rate;
  rate.dwFlags = WMIX_CONFIG_SAMPLINGRATE;
  rate.wSamplingRate = 32;
  EXPECT_EQ(init_(&rate), nullptr);
  Start();
  EXPECT_EQ(openChannel_(session_, 17, WMIX_OPENCOUNT), MMSYSERR_INVALPARAM);
  EXPECT_EQ(openChannel_(nullptr, 1, WMIX_OPENCOUNT), MMSYSERR_INVALHANDLE);
  MIXWAVE* w = Open(Image(PcmFormat(1, 22050, 8), std::vector<BYTE>(100, 0x90)));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Play(w, 9), MMSYSERR_INVALPARAM) << "a channel that is not open";
  MIXPLAYPARAMS wrongSize;
  wrongSize.wSize = 28;
  EXPECT_EQ(play_(&wrongSize), MMSYSERR_INVALPARAM);
  EXPECT_EQ(flush_(session_, 12, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(LiveWaveMixWaves(), 1) << "a wave never played stays until the session closes";
}

TEST_F(WaveMixStandInTest, WavesComeFromMemoryOnly) {
  Start();
  const std::vector<BYTE> image = Image(PcmFormat(1, 22050, 8), std::vector<BYTE>(100, 0x90));
  EXPECT_EQ(Open(image, WMIX_FILE), nullptr);
  EXPECT_EQ(Open(image, WMIX_RESOURCE), nullptr);
  EXPECT_EQ(openWave_(session_, const_cast<char*>("C:\\WINDOWS\\TADA.WAV"), nullptr, WMIX_FILE), nullptr);
  EXPECT_EQ(Open(std::vector<BYTE>(100, 0x90)), nullptr) << "no RIFF header";
  WAVEFORMATEX ima = PcmFormat(1, 22050, 8);
  ima.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  EXPECT_EQ(Open(Image(ima, std::vector<BYTE>(100, 0x90))), nullptr) << "not PCM";
  std::vector<BYTE> cut = image;
  // The full image is 144 bytes. Cutting it to 60 leaves 16 bytes of samples behind a header that
  // still promises 100.
  cut.resize(60);
  EXPECT_EQ(Open(cut), nullptr) << "a data chunk longer than the image";
  // Two frames at 59138 Hz are none at the session's 22050: nothing to play, once or looping.
  EXPECT_EQ(Open(Image(PcmFormat(1, 59138, 8), std::vector<BYTE>(2, 0x90))), nullptr) << "no frame of the session";
  MIXWAVE* w = Open(Image(PcmFormat(1, 11025, 8), std::vector<BYTE>(100, 0x90)));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pcm.wf.nSamplesPerSec, 22050u) << "converted to the session's rate";
  // 100 frames at 11025 Hz become 200 at 22050 Hz, and at two bytes each the buffer holds 400.
  EXPECT_EQ(w->wh.dwBufferLength, 200u * 2) << "twice the frames, 16-bit";
}

TEST_F(WaveMixStandInTest, PlaysAreMixedQueuedLoopedAndFlushed) {
  Start();
  clock().AdvanceTo(1100);
  MIXWAVE* a = Open(Image(PcmFormat(1, 22050, 8), std::vector<BYTE>(10, 0x90)));  // +16 x 256
  MIXWAVE* b = Open(Image(PcmFormat(1, 22050, 16), std::vector<BYTE>{0, 1, 0, 1}));  // 2 frames of 256
  ASSERT_TRUE(a && b);
  ASSERT_EQ(Play(a, 0, WMIX_CLEARQUEUE, 1), 0u);  // two passes
  ASSERT_EQ(Play(b, 1), 0u);
  std::vector<int> out = Pull(24);
  ASSERT_EQ(out.size(), 24u);
  EXPECT_EQ(out[0], 16 * 256 + 256) << "both channels";
  // The second wave has only two frames, so from frame 2 on the first is heard alone. Its two
  // passes of 10 frames end after frame 19.
  EXPECT_EQ(out[2], 16 * 256);
  EXPECT_EQ(out[19], 16 * 256);
  EXPECT_EQ(out[20], 0) << "after two passes";
  EXPECT_EQ(LiveWaveMixWaves(), 0) << "played, the waves go";

  // 0xA0 is 32 above the 8-bit centre of 128 and 0x70 is 16 below it, so the sign of the output
  // tells which of the two waves is heard.
  MIXWAVE* c = Open(Image(PcmFormat(1, 22050, 8), std::vector<BYTE>(4, 0xA0)));
  MIXWAVE* d = Open(Image(PcmFormat(1, 22050, 8), std::vector<BYTE>(4, 0x70)));
  ASSERT_EQ(Play(c, 2, WMIX_CLEARQUEUE, WMIX_LOOP_FOREVER), 0u);
  ASSERT_EQ(Play(d, 2, WMIX_QUEUEWAVE), 0u);
  out = Pull(400);
  EXPECT_EQ(out[399], 32 * 256) << "the loop goes on; what is queued behind it waits";
  // With WMIX_ALL the channel argument does not limit the flush: channel 0 is named, yet the
  // looping wave and the one queued on channel 2 both go.
  ASSERT_EQ(flush_(session_, 0, WMIX_ALL), 0u);
  EXPECT_EQ(LiveWaveMixWaves(), 0);
  out = Pull(4);
  EXPECT_EQ(out, std::vector<int>(4, 0));
  ASSERT_EQ(activate_(session_, FALSE), 0u);
  MIXWAVE* e = Open(Image(PcmFormat(1, 22050, 8), std::vector<BYTE>(4, 0xA0)));
  ASSERT_EQ(Play(e, 3), 0u);
  EXPECT_EQ(Pull(4), std::vector<int>(4, 0)) << "an inactive session is silent";
  // Makes just the next activation fail; the one after it succeeds.
  FailWaveMixActivations(1);
  EXPECT_EQ(activate_(session_, TRUE), MMSYSERR_ALLOCATED);
  EXPECT_EQ(activate_(session_, TRUE), 0u);
  // All four frames are still there, so the pull made while the session was inactive used up none
  // of the wave.
  EXPECT_EQ(Pull(4), std::vector<int>(4, 32 * 256));
}

TEST_F(WaveMixStandInTest, AClosedSessionIsNoLongerThere) {
  Start();
  ASSERT_NE(Open(Image(PcmFormat(2, 44100, 16), std::vector<BYTE>(400, 1))), nullptr);
  EXPECT_EQ(close_(session_), 0u);
  EXPECT_EQ(LiveWaveMixWaves(), 0);
  // `session_` keeps the closed handle on purpose, to show that each of these calls recognises it
  // as stale.
  EXPECT_EQ(close_(session_), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(activate_(session_, TRUE), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(flush_(session_, 0, WMIX_ALL), MMSYSERR_INVALHANDLE);
  session_ = nullptr;
}

}  // namespace
}  // namespace platform
