// The stand-in of "DSound", reached as the program reaches it, by name: its objects' rules as
// DirectSound documents them, and its buffers played through the mixing stage.
#include "platform/audio/DirectSound.h"
#include "platform/audio/MixingStage.h"
#include "platform/audio/WaveOut.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/windows/Libraries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

// Loads the library by name for each test and keeps the current object and buffer in ds_ and
// buffer_, which TearDown releases. A test that makes further objects must release them itself, or
// the live count in TearDown is not 0.
class DirectSoundStandInTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    library_ = LoadLibraryA("dsound.dll");
    ASSERT_NE(library_, nullptr);
    create_ = reinterpret_cast<DirectSoundCreateProc>(GetProcAddress(library_, "DirectSoundCreate"));
    ASSERT_NE(create_, nullptr);
  }
  void TearDown() override {
    // Either pointer may be null, as a test can end before making a buffer or even the object.
    if (buffer_) buffer_->Release();
    if (ds_) ds_->Release();
    FreeLibrary(library_);
    EXPECT_EQ(LiveDirectSoundObjects(), 0) << "every object is gone at its last Release";
    // Drops any count a test has set, so the next test starts from the environment's answer.
    SetWaveOutDeviceCount(std::nullopt);
    MixingStage::Get().Shutdown();
    HeadlessTest::TearDown();
  }
  IDirectSound* Create() {
    EXPECT_EQ(create_(nullptr, &ds_, nullptr), DS_OK);
    // Buffers are refused with DSERR_PRIOLEVELNEEDED until a cooperative level is set.
    EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    return ds_;
  }
  // A secondary buffer of the format with the controls the sound layer asks for.
  HRESULT MakeBuffer(DWORD bytes, WAVEFORMATEX format, DWORD flags = 0xE2) {
    DSBUFFERDESC d;
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    // Points at this function's own copy of the format, which lives until the call below returns.
    d.lpwfxFormat = &format;
    // Overwrites buffer_, so a test that already holds a buffer must release it first.
    return ds_->CreateSoundBuffer(&d, &buffer_, nullptr);
  }
  void Fill(const std::vector<BYTE>& bytes) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(buffer_->Lock(0, DWORD(bytes.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
    // Copies the first part only: a lock from byte 0 that fits the buffer does not wrap, so the
    // second part is empty.
    std::memcpy(p1, bytes.data(), n1);
    ASSERT_EQ(buffer_->Unlock(p1, n1, p2, n2), DS_OK);
  }
  DWORD Status() {
    DWORD s = 0;
    EXPECT_EQ(buffer_->GetStatus(&s), DS_OK);
    return s;
  }

  HMODULE library_ = nullptr;
  DirectSoundCreateProc create_ = nullptr;
  IDirectSound* ds_ = nullptr;
  IDirectSoundBuffer* buffer_ = nullptr;
};

TEST_F(DirectSoundStandInTest, TheObjectIsMadeForTheDefaultDeviceOfAMachineWithSound) {
  GUID other;
  other.data1 = 7;
  EXPECT_EQ(create_(&other, &ds_, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds_, nullptr);
  int outer = 0;
  EXPECT_EQ(create_(nullptr, &ds_, &outer), DSERR_NOAGGREGATION);
  // Stands for a machine without sound; the same call succeeds once the override is gone.
  SetWaveOutDeviceCount(0);
  EXPECT_EQ(create_(nullptr, &ds_, nullptr), DSERR_NODRIVER);
  SetWaveOutDeviceCount(std::nullopt);
  ASSERT_EQ(create_(nullptr, &ds_, nullptr), DS_OK);
  // Exactly one, so the refused calls above left no object behind.
  EXPECT_EQ(LiveDirectSoundObjects(), 1);
  EXPECT_EQ(MakeBuffer(100, PcmFormat(1, 22050, 8)), DSERR_PRIOLEVELNEEDED) << "before the cooperative level";
  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  EXPECT_EQ(MakeBuffer(100, PcmFormat(1, 22050, 8)), DS_OK);
}

TEST_F(DirectSoundStandInTest, BufferDescriptionsAreChecked) {
  Create();
  struct Case {
    const char* name;
    DWORD size, flags, bytes;
    bool format;
    WAVEFORMATEX f;
    HRESULT result;
  };
  const WAVEFORMATEX pcm = PcmFormat(1, 22050, 8);
  WAVEFORMATEX ima = pcm;
  ima.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  // The refused rows each break one rule. In the last, 16-bit stereo has 4-byte frames, so 101
  // bytes are 25 frames and one byte over.
  for (const Case& c : {Case{"primary", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, false, pcm, DS_OK},
                        Case{"primary with bytes", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 100, false, pcm, DSERR_INVALIDPARAM},
                        Case{"secondary", sizeof(DSBUFFERDESC), 0xE2, 100, true, pcm, DS_OK},
                        Case{"wrong size", 20, 0xE2, 100, true, pcm, DSERR_INVALIDPARAM},
                        Case{"no format", sizeof(DSBUFFERDESC), 0xE2, 100, false, pcm, DSERR_INVALIDPARAM},
                        Case{"not PCM", sizeof(DSBUFFERDESC), 0xE2, 100, true, ima, DSERR_BADFORMAT},
                        Case{"too small", sizeof(DSBUFFERDESC), 0xE2, 3, true, pcm, DSERR_INVALIDPARAM},
                        Case{"half a frame", sizeof(DSBUFFERDESC), 0xE2, 101, true, PcmFormat(2, 22050, 16), DSERR_INVALIDPARAM}}) {
    WAVEFORMATEX f = c.f;
    DSBUFFERDESC d;
    d.dwSize = c.size;
    d.dwFlags = c.flags;
    d.dwBufferBytes = c.bytes;
    d.lpwfxFormat = c.format ? &f : nullptr;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), c.result) << c.name;
    // A refused call must leave the pointer null.
    EXPECT_EQ(b != nullptr, c.result == DS_OK) << c.name;
    if (!b) continue;
    if (c.flags & DSBCAPS_PRIMARYBUFFER) {
      void *p1, *p2;
      DWORD n1, n2;
      EXPECT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_PRIOLEVELNEEDED) << "the primary buffer at the normal level";
      EXPECT_EQ(b->Play(0, 0, 0), DSERR_INVALIDPARAM) << "the primary buffer only plays looping";
      EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    }
    // This buffer is not in buffer_, so TearDown would not release it.
    b->Release();
  }
}

TEST_F(DirectSoundStandInTest, LockHandsOutTwoPartsRoundTheEndAndUnlockKeepsThem) {
  Create();
  ASSERT_EQ(MakeBuffer(10, PcmFormat(1, 22050, 8)), DS_OK);
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // The buffer has 10 bytes, so 8 from offset 6 give bytes 6 to 9 as the first part and bytes 0 to
  // 3 as the second.
  ASSERT_EQ(buffer_->Lock(6, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(n2, 4u);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  // The refused lock must not change p1 and n1 either, since the Unlock below passes them back.
  EXPECT_EQ(buffer_->Lock(0, 2, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDCALL) << "locked already";
  // The parts are swapped. The refusal keeps the lock, so the correct Unlock that follows still
  // succeeds.
  EXPECT_EQ(buffer_->Unlock(p2, n1, p1, n2), DSERR_INVALIDPARAM) << "not the parts it handed out";
  ASSERT_EQ(buffer_->Unlock(p1, n1, p2, n2), DS_OK);
  // With DSBLOCK_ENTIREBUFFER the length of 0 is ignored and all 10 bytes come back as one part.
  ASSERT_EQ(buffer_->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(n1, 10u);
  // The second part comes first in memory. Bytes 4 and 5 were not locked before and still hold
  // 0x80, the silent level of unsigned 8-bit samples.
  EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(p1), static_cast<BYTE*>(p1) + 10),
            (std::vector<BYTE>{2, 2, 2, 2, 0x80, 0x80, 1, 1, 1, 1}));
  EXPECT_EQ(buffer_->Unlock(p1, n1, nullptr, 0), DS_OK);
  // The last valid offset is 9.
  EXPECT_EQ(buffer_->Lock(10, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer_->Lock(0, 11, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundStandInTest, ControlsNeedTheirFlagsAndStayInRange) {
  Create();
  // Made without the control flags, so volume, pan and frequency are all refused.
  ASSERT_EQ(MakeBuffer(100, PcmFormat(1, 22050, 8), DSBCAPS_STATIC), DS_OK);
  EXPECT_EQ(buffer_->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(buffer_->SetPan(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(buffer_->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
  buffer_->Release();
  // Cleared so that TearDown does not release the old buffer again if the next creation fails.
  buffer_ = nullptr;
  ASSERT_EQ(MakeBuffer(100, PcmFormat(1, 22050, 8)), DS_OK);
  // Volume runs from -10000 to 0 in hundredths of a decibel, so 1 and -10001 each lie one step
  // outside.
  EXPECT_EQ(buffer_->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer_->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer_->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer_->SetFrequency(50), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer_->SetVolume(-602), DS_OK);
  EXPECT_EQ(buffer_->SetPan(-3000), DS_OK);
  EXPECT_EQ(buffer_->SetFrequency(11025), DS_OK);
  LONG v = 0, p = 0;
  DWORD f = 0;
  buffer_->GetVolume(&v);
  buffer_->GetPan(&p);
  buffer_->GetFrequency(&f);
  EXPECT_EQ(v, -602);
  EXPECT_EQ(p, -3000);
  EXPECT_EQ(f, 11025u);
  // Goes back to the rate of the format the buffer was made with, 22050.
  EXPECT_EQ(buffer_->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  buffer_->GetFrequency(&f);
  EXPECT_EQ(f, 22050u);
}

// A buffer plays through once, or round and round; its volume and pan weigh its two sides.
TEST_F(DirectSoundStandInTest, BuffersPlayThroughTheMixingStage) {
  Create();
  ASSERT_EQ(MakeBuffer(2205, PcmFormat(1, 22050, 8)), DS_OK);  // 100 ms
  // 0xC0 lies 0x40 above the 8-bit midpoint 0x80, which becomes 0x40 * 256 = 16384 as a 16-bit
  // sample.
  Fill(std::vector<BYTE>(2205, 0xC0));
  ASSERT_EQ(buffer_->SetPan(DSBPAN_RIGHT), DS_OK);  // the left side silent
  ASSERT_EQ(buffer_->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(), DSBSTATUS_PLAYING);
  clock().AdvanceTo(1050);
  // Four bytes are one frame of 16-bit stereo, low byte first, with the left sample before the
  // right.
  const std::vector<BYTE> out = backend().PullAudio(4);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(SHORT(WORD(out[0] | out[1] << 8)), 0) << "left";
  EXPECT_EQ(SHORT(WORD(out[2] | out[3] << 8)), 0x40 * 256) << "right";
  // 150 ms after the last step, longer than the whole buffer, so a single pass must be over.
  clock().AdvanceTo(1200);
  EXPECT_EQ(Status(), 0u) << "played through once, it stops";
  // Starts at 1 so that the 0 expected below must come from the call.
  DWORD play = 1;
  buffer_->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
  ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // 800 ms is eight times the buffer's length, so only a looping buffer can still be playing.
  clock().AdvanceTo(2000);
  EXPECT_EQ(Status(), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  ASSERT_EQ(buffer_->Stop(), DS_OK);
  EXPECT_EQ(Status(), 0u);
}

}  // namespace
}  // namespace platform
