/*
 * Tests how a sound device class is picked from what the machine offers, and how the picked device
 * is made, started and given up. ChoiceTest swaps the makers of three device classes for ones that
 * return a NamedDevice, so a choice shows as a class name and no real device opens. ScopedLibrary
 * entries stand in for "DSound" and "WavMix32", and a VersionMachine supplies the Windows version
 * word. The fixture puts back the makers and the machine services, while the tests undo the
 * DirectSound switch and the environment variable themselves.
 */
#include "platform/audio/DirectSound.h"
#include "platform/windows/Libraries.h"
#include "sound/CNoSound.h"
#include "sound/CSoundServices.h"
#include "sound/SoundStartup.h"
#include "sound/XSoundChannel.h"
#include "sound/tests/SoundFixture.h"

#include "framework/services/XMachineServices.h"

#include <cstring>

namespace soundtest {
namespace {

// A device of a class: its name, and whether its start succeeds.
class NamedDevice : public RecordingDevice {
 public:
  // Keeps the pointer and not a copy, so the name must outlive the device. Callers pass string
  // literals or the name held in a class record.
  NamedDevice(const char* name, MMRESULT open) : name_(name), open_(open) {}
  const char* ClassName() const override { return name_; }
  MMRESULT Open() override { return open_; }

 private:
  const char* name_;
  MMRESULT open_;
};

// A DirectSound object that only counts its releases.
class FakeDirectSound : public IDirectSound {
 public:
  ULONG AddRef() override { return 1; }
  // The object is a static that is handed out again and again, so a release is counted and frees
  // nothing.
  ULONG Release() override {
    ++releases;
    return 0;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DSERR_UNSUPPORTED; }
  HRESULT CreateSoundBuffer(const DSBUFFERDESC*, IDirectSoundBuffer**, void*) override { return DSERR_UNSUPPORTED; }
  // Both are static so that FakeCreate and the tests reach them without an object. They outlive a
  // test, which is why SetUp resets them.
  static inline int releases = 0;
  static inline bool fails = false;
};
FakeDirectSound g_object;

// Succeeds for the default device, a null GUID, while fails is off. On failure *out is left
// untouched, so a caller must go by the result and not by the pointer.
HRESULT FakeCreate(GUID* device, IDirectSound** out, void*) {
  if (device != nullptr || FakeDirectSound::fails) return DSERR_NODRIVER;
  *out = &g_object;
  return DS_OK;
}
// Works like GetProcAddress: a known name gives an untyped entry that the caller casts back to the
// real signature, and another name gives null.
FARPROC DirectSoundEntry(const char* name) {
  return std::strcmp(name, "DirectSoundCreate") == 0 ? reinterpret_cast<FARPROC>(&FakeCreate) : nullptr;
}
// Models a library that is there but exports nothing, enough for a choice that asks only whether
// the library loads.
FARPROC NoEntry(const char*) { return nullptr; }

// A machine of a given Windows version.
struct VersionMachine : XMachineServices {
  // Laid out as GetVersion returns it. The default is the Windows 95 family.
  DWORD osVersion = 0x80000004u;
  DWORD GetOSVersionWord() override { return osVersion; }
};

class ChoiceTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The makers are saved in this order, and TearDown pairs them with the classes by index. The
    // two lists must therefore change together, or a class gets another's maker back.
    for (CSoundDeviceClass* c : {&MixerSoundClass(), &DirectSoundClass(), &WaveMixSoundClass()}) {
      saved_.push_back(c->create);
      const char* name = c->name;
      InstallSoundDeviceMaker(*c, [name] { return std::make_unique<NamedDevice>(name, MMSYSERR_NOERROR); });
    }
    FakeDirectSound::releases = 0;
    FakeDirectSound::fails = false;
  }
  void TearDown() override {
    int i = 0;
    for (CSoundDeviceClass* c : {&MixerSoundClass(), &DirectSoundClass(), &WaveMixSoundClass()})
      InstallSoundDeviceMaker(*c, saved_[std::size_t(i++)]);
    // A test that ends early could leave the services pointing at its own local VersionMachine.
    SetMachineServices(nullptr);
    SoundTest::TearDown();
  }
  std::vector<std::function<std::unique_ptr<CSoundDevice>()>> saved_;
};

TEST_F(ChoiceTest, TheAutomaticChoiceFollowsWhatTheMachineHas) {
  struct Case {
    const char* name;
    bool dsound, dsoundAllowed, dsoundFails, waveOut, wavemix;
    DWORD version;
    const char* chosen;
  };
  // The low byte is the major version and the top bit is clear on NT. So win95 and nt are both
  // major 4 and differ in the top bit alone, while win31 has that bit with major 3.
  const DWORD win95 = 0x80000004u, win31 = 0x80000003u, nt = 0x00000004u;
  // The rows show the order of preference. DirectSound needs its library, permission, the Windows
  // 95 family and an object that can be made; when one of these fails COrvnSound is next, given a
  // wave-out device. Without wave-out, WaveMix is taken if its library is there, and silence is
  // what remains.
  for (const Case& c : {
           Case{"everything", true, true, false, true, true, win95, "CDirectSound"},
           Case{"DirectSound ignored", true, false, false, true, true, win95, "COrvnSound"},
           Case{"DirectSound on NT", true, true, false, true, true, nt, "COrvnSound"},
           Case{"DirectSound on Win32s", true, true, false, true, true, win31, "COrvnSound"},
           Case{"DirectSound makes no object", true, true, true, true, true, win95, "COrvnSound"},
           Case{"no DirectSound", false, true, false, true, true, win95, "COrvnSound"},
           Case{"no wave-out", false, true, false, false, true, win95, "CWaveMixSound"},
           Case{"nothing", false, true, false, false, false, win95, "CNoSound"},
       }) {
    VersionMachine machine;
    machine.osVersion = c.version;
    SetMachineServices(&machine);
    SetDirectSoundAllowed(c.dsoundAllowed);
    FakeDirectSound::fails = c.dsoundFails;
    platform::SetWaveOutDeviceCount(c.waveOut ? 1 : 0);
    // A null lookup routine makes the library count as absent. Both objects must stay in scope
    // until the load counts have been read.
    platform::ScopedLibrary dsound({{"DSound"}, c.dsound ? &DirectSoundEntry : nullptr});
    platform::ScopedLibrary wavemix({{"WavMix32"}, c.wavemix ? &NoEntry : nullptr});
    EXPECT_STREQ(GetAutoSoundDeviceClass().name, c.chosen) << c.name;
    EXPECT_EQ(platform::LibraryLoadCount("DSound"), 0) << c.name << ": every load is freed";
    EXPECT_EQ(platform::LibraryLoadCount("WavMix32"), 0) << c.name;
    // The machine is a local of this pass, so the services must let go of it before it dies.
    SetMachineServices(nullptr);
  }
  // The fixture's TearDown does not touch this switch, and the last row may not be the one that
  // leaves it on.
  SetDirectSoundAllowed(true);
  // The count runs over the whole table; the row "everything" alone is enough to make one object.
  EXPECT_GE(FakeDirectSound::releases, 1) << "the object made to test DirectSound is released";
}

// A null maker marks a class as not built in, and the choice skips it even where the machine could
// run it. At the end the WaveMix library is still present, yet only silence is left because its
// maker is gone too.
TEST_F(ChoiceTest, AClassThisBuildDoesNotHaveIsPassedOver) {
  InstallSoundDeviceMaker(MixerSoundClass(), nullptr);
  InstallSoundDeviceMaker(DirectSoundClass(), nullptr);
  platform::ScopedLibrary wavemix({{"WavMix32"}, &NoEntry});
  EXPECT_STREQ(GetAutoSoundDeviceClass().name, "CWaveMixSound");
  InstallSoundDeviceMaker(WaveMixSoundClass(), nullptr);
  EXPECT_STREQ(GetAutoSoundDeviceClass().name, "CNoSound");
}

TEST_F(ChoiceTest, ChoosingMakesStartsOrGivesUpTheDevice) {
  std::unique_ptr<CSoundDevice> d;
  ASSERT_EQ(ChooseSoundDevice(&NoSoundClass(), d), MMSYSERR_NOERROR);
  EXPECT_STREQ(d->ClassName(), "CNoSound");
  // The current device is a plain pointer and d stays the owner, so closing through d has to clear
  // that pointer as well.
  SetCurrentSoundDevice(d.get());
  EXPECT_EQ(CloseSoundDevice(d), MMSYSERR_NOERROR);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(GetCurrentSoundDevice(), nullptr) << "a closed device is no longer the channels' device";
  // Closing an empty pointer counts as success, so a caller may close twice without a check.
  EXPECT_EQ(CloseSoundDevice(d), MMSYSERR_NOERROR);

  // A maker that returns nothing and one that throws both end as MMSYSERR_NOMEM. A device that is
  // made but does not start passes on its own code, and d stays empty in that case.
  CSoundDeviceClass none{"Nothing", [] { return std::unique_ptr<CSoundDevice>(); }};
  EXPECT_EQ(ChooseSoundDevice(&none, d), MMSYSERR_NOMEM);
  CSoundDeviceClass busy{"Busy", [] { return std::make_unique<NamedDevice>("Busy", MMSYSERR_ALLOCATED); }};
  EXPECT_EQ(ChooseSoundDevice(&busy, d), MMSYSERR_ALLOCATED);
  EXPECT_EQ(d, nullptr);
  CSoundDeviceClass throws{"Throws", []() -> std::unique_ptr<CSoundDevice> { throw CUserException(); }};
  EXPECT_EQ(ChooseSoundDevice(&throws, d), MMSYSERR_NOMEM);
  EXPECT_EQ(SoundStartupMessage(MMSYSERR_ALLOCATED), 1072);
  EXPECT_EQ(SoundStartupMessage(WAVERR_BADFORMAT), 1073);
  EXPECT_EQ(SoundStartupMessage(MMSYSERR_NODRIVER), 1074);
  EXPECT_EQ(SoundStartupMessage(MMSYSERR_ERROR), 1075);
}

TEST_F(ChoiceTest, WithoutWaveOutTheProgramFallsBackToSilenceAndItsSoundsAreRefusedCleanly) {
  platform::SetWaveOutDeviceCount(0);
  // Startup reports its trouble through messageId and still hands back a usable device, so the
  // program can go on without testing for null.
  SoundStartupResult s = StartProgramSound();
  ASSERT_NE(s.device, nullptr);
  EXPECT_STREQ(s.device->ClassName(), "CNoSound");
  EXPECT_EQ(s.messageId, 1074);
  EXPECT_EQ(GetCurrentSoundDevice(), s.device.get());
  EXPECT_EQ(CurrentWaveFormat(), platform::PcmFormat(1, 22050, 8));
  EXPECT_FALSE(GetOwnFormatSwitch());
  EXPECT_TRUE(GetDataChunkSwitch());
  SetSoundChannelCountOnDevice(8);
  AddSound(kWaveResType, 42, WaveImage({0x80, 0x90}));
  {
    // The block ends the channel before StopProgramSound gives up the device it plays on.
    XSoundChannel channel;
    // The silent device reports started, consumed and ended inside Play, so the play succeeds and
    // is already over on the next line.
    EXPECT_TRUE(channel.Play(42, FALSE));
    EXPECT_FALSE(channel.IsPlaying());
    // The temporary lock is itself the one use counted here; a use still kept by the play would
    // make it 2.
    EXPECT_EQ(sound::LockedSoundRef(*sound::MakeSoundLock(42))->GetUses(), 1) << "the play's use is released";
    // No sound 43 was added, so this play fails for want of a resource and not because of the
    // device.
    EXPECT_FALSE(channel.Play(43, FALSE));
  }
  StopProgramSound(s.device);
  EXPECT_EQ(GetCurrentSoundDevice(), nullptr);
}

TEST_F(ChoiceTest, WithWaveOutTheAutomaticChoiceStarts) {
  struct Case {
    bool directSoundAllowed;
    const char* chosen;
  };
  // No library or machine is replaced here, so the platform's defaults apply and the DirectSound
  // switch alone decides.
  for (const Case& c : {Case{true, "CDirectSound"}, Case{false, "COrvnSound"}}) {
    SetDirectSoundAllowed(c.directSoundAllowed);
    SoundStartupResult s = StartProgramSound();
    ASSERT_NE(s.device, nullptr);
    EXPECT_EQ(s.messageId, 0);
    EXPECT_STREQ(s.device->ClassName(), c.chosen) << "the platform's \"DSound\" on the Windows 95 family";
    StopProgramSound(s.device);
  }
  SetDirectSoundAllowed(true);
}

TEST_F(ChoiceTest, NEBRIX_SOUNDForcesADevice) {
  platform::ScopedLibrary wavemix({{"WavMix32"}, &NoEntry});
  // A known name overrides the automatic order, so "wavemix" wins although DirectSound would be
  // usable. An unknown name such as "speakers" is ignored and the automatic choice, CDirectSound
  // here, stands.
  for (const auto& [name, chosen] : std::vector<std::pair<const char*, const char*>>{
           {"mixer", "COrvnSound"}, {"DirectSound", "CDirectSound"}, {"wavemix", "CWaveMixSound"},
           {"none", "CNoSound"}, {"", "CDirectSound"}, {"speakers", "CDirectSound"}}) {
    // The last argument makes each pass overwrite the value of the one before.
    setenv("NEBRIX_SOUND", name, 1);
    EXPECT_STREQ(GetAutoSoundDeviceClass().name, chosen) << name;
  }
  // Forced, the device still meets the shell's checks: no wave-out device means silence.
  setenv("NEBRIX_SOUND", "mixer", 1);
  platform::SetWaveOutDeviceCount(0);
  SoundStartupResult s = StartProgramSound();
  EXPECT_STREQ(s.device->ClassName(), "CNoSound");
  EXPECT_EQ(s.messageId, 1074);
  StopProgramSound(s.device);
  // The environment belongs to the whole process and TearDown does not clear it, so a name left
  // set would force the device in later tests.
  unsetenv("NEBRIX_SOUND");
}

}  // namespace
}  // namespace soundtest
