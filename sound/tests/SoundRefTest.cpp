/*
 * Tests how a sound id becomes a sound ref, how an IMA resource is decoded into a wave image, and
 * how long a ref lives. A play through XSoundChannel takes a use of the ref and hands the device a
 * reader over the ref's image. While a use is held the ref survives both FreeUnusedSoundRefs and a
 * purge; after the last one is given back, either can remove it.
 */
#include "framework/formats/CSimpleAdpcm.h"
#include "sound/XSoundChannel.h"
#include "sound/tests/SoundFixture.h"

#include "framework/core/XPurgeable.h"
#include "platform/base/Exceptions.h"

namespace soundtest {
namespace {

class SoundRefTest : public SoundTest {};

TEST_F(SoundRefTest, TheSameIdUnderImaAndWaveLoadsAsIma) {
  // The wave is added first, yet the IMA sound is found, so the type decides here.
  AddSound(kWaveResType, 3, WaveImage(std::vector<BYTE>(100, 0x80)));
  AddSound(kImaResType, 3, ImaImage(Tone(505)));
  XSoundRef* ref = sound::FindOrCreateSoundRef(3);
  ASSERT_NE(ref, nullptr);
  EXPECT_NE(dynamic_cast<CIMASoundRef*>(ref), nullptr);
  EXPECT_TRUE(sound::IsSoundResourceType(kImaResType));
  EXPECT_TRUE(sound::IsSoundResourceType(kWaveResType));
  EXPECT_FALSE(sound::IsSoundResourceType('PCX '));
}

TEST_F(SoundRefTest, AnImaBlockOf256BytesPlaysAs505SamplesOfTheProgramsFormat) {
  const std::vector<SHORT> tone = Tone(505 * 2);
  AddSound(kImaResType, 4, ImaImage(tone));
  auto* ref = dynamic_cast<CIMASoundRef*>(sound::FindOrCreateSoundRef(4));
  ASSERT_NE(ref, nullptr);
  // The header is 12 bytes of RIFF, 8 + 18 of format chunk and 8 of data chunk head, 46 in all.
  // Two blocks of 505 samples at one byte each make the 1010.
  ASSERT_EQ(ref->Bytes().size(), 46u + 1010u) << "the decoded image, its RIFF header included";
  CSimpleAdpcm d;
  // Decodes the same image separately, so the ref's bytes can be compared with the decoder's own.
  // A result of 0 is success.
  ASSERT_EQ(d.Decode(ImaImage(tone), platform::PcmFormat(1, 22050, 8)), 0u);
  EXPECT_TRUE(std::equal(ref->Bytes().begin(), ref->Bytes().end(), d.GetImage().begin(), d.GetImage().end()));
  EXPECT_EQ(WaveDataOrWhole(ref->Bytes()).size(), 1010u) << "its data chunk holds the samples";
  // 1010 samples at 22050 Hz are 45 ms; the header's 38 bytes are not counted.
  EXPECT_EQ(ref->GetDurationMs(), 45u);
}

TEST_F(SoundRefTest, AWaveSoundAndAnImaSoundHandTheirImageAndPlayTheirSamples) {
  RecordingDevice& d = UseRecordingDevice(8);
  // 2205 samples of one byte at 22050 Hz last 100 ms, the duration checked at the end.
  const std::vector<BYTE> wave = WaveImage(std::vector<BYTE>(2205, 0x90));
  AddSound(kWaveResType, 5, wave);
  AddSound(kImaResType, 6, ImaImage(Tone(505)));
  XSoundChannel c;
  ASSERT_TRUE(c.Play(5, FALSE));
  ASSERT_TRUE(c.Play(6, FALSE));
  // Both plays land on the last of the 8 channels, and the recording device holds them in the
  // order they were played.
  auto* first = dynamic_cast<CSoundMemReader*>(d.held[7][0].get());
  auto* second = dynamic_cast<CSoundMemReader*>(d.held[7][1].get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetLength(), wave.size());
  EXPECT_EQ(first->GetData()[0], 'R');
  EXPECT_EQ(first->PlayableBytes().size(), 2205u) << "the devices play the data chunk";
  // The length covers header and samples, while PlayableBytes below leaves the 46 header bytes
  // out.
  EXPECT_EQ(second->GetLength(), 46u + 505u) << "the decoded image, for WaveMix";
  EXPECT_EQ(second->GetData()[0], 'R');
  EXPECT_EQ(second->PlayableBytes().size(), 505u);
  EXPECT_EQ(dynamic_cast<CWaveSoundRef*>(sound::FindOrCreateSoundRef(5))->GetDurationMs(), 100u);
}

TEST_F(SoundRefTest, BadImaDataGivesNoSoundAndTheChannelsPlayFails) {
  UseRecordingDevice(8);
  std::vector<BYTE> lying = ImaImage(Tone(505));
  // The format record starts at byte 20, after 12 bytes of RIFF head and 8 of chunk head, and the
  // samples per block follow its 18 bytes. 0x07F9 is stored low byte first and claims far more
  // than the 505 samples a block of 256 bytes holds.
  lying[20 + 18] = 0xF9;  // samples per block 2041
  lying[20 + 19] = 0x07;
  AddSound(kImaResType, 8, lying);
  AddSound(kImaResType, 9, ImaImage(Tone(505), 11025));
  XSoundChannel c;
  EXPECT_FALSE(c.Play(8, FALSE));
  EXPECT_FALSE(c.Play(9, FALSE)) << "a rate the program does not play is refused";
  // A failed load leaves no ref behind, so a later lookup does not find a broken one.
  EXPECT_FALSE(sound::HasSoundRef(8));
  // A lock reports a sound it cannot load by throwing, where a play returns FALSE.
  EXPECT_THROW(sound::MakeSoundLock(9), CResourceException);
}

TEST_F(SoundRefTest, UnusedRefsGoAndAPlayingOneStays) {
  RecordingDevice& d = UseRecordingDevice(8);
  AddSound(kWaveResType, 10, WaveImage({1}));
  AddSound(kWaveResType, 11, WaveImage({2}));
  XSoundChannel c;
  ASSERT_TRUE(c.Play(10, FALSE));
  // Preloading makes the ref without keeping a use of it, so the sweep below takes 11 and leaves
  // 10, whose reader the device still holds.
  sound::PreloadSound(11);
  EXPECT_TRUE(sound::HasSoundRef(11));
  sound::FreeUnusedSoundRefs();
  EXPECT_TRUE(sound::HasSoundRef(10));
  EXPECT_FALSE(sound::HasSoundRef(11));
  // Stopping deletes the held reader, which gives back the last use of sound 10.
  d.Stop(kAllChannels);
  sound::FreeUnusedSoundRefs();
  EXPECT_FALSE(sound::HasSoundRef(10));
}

TEST_F(SoundRefTest, ARefIsPinnedWhileUsedAndPurgedWithItselfAfterwards) {
  InstallPurgeHandler(0x40000);
  AddSound(kWaveResType, 12, WaveImage(std::vector<BYTE>(1000, 0x80)));
  {
    // The lock ends with this block, so the second PurgeAll meets a ref without a use.
    std::unique_ptr<XSoundRefLock> lock = sound::MakeSoundLock(12);
    lock->Touch();
    PurgeAll();
    EXPECT_TRUE(sound::HasSoundRef(12)) << "a used sound is not purged";
  }
  PurgeAll();
  EXPECT_FALSE(sound::HasSoundRef(12)) << "the purge took the ref too";
  EXPECT_NE(sound::FindOrCreateSoundRef(12), nullptr) << "a later use makes it again";
  RemovePurgeHandler();
}

}  // namespace
}  // namespace soundtest
