// The own mixer: its buffers and its 8-bit mix, what it writes to the wave-out stream (read
// back from the headless capture, byte for byte, at the times its trace gives), looping
// sounds, refusals, failed writes, the order of its events, and its threads.
#include "platform/audio/MultimediaTimer.h"
#include "sound/COrvnSound.h"
#include "sound/XSoundChannel.h"
#include "sound/tests/DeviceFixture.h"

#include "framework/services/XMachineServices.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace soundtest {
namespace {

struct VersionMachine : XMachineServices {
  DWORD osVersion = 0x80000004u;
  DWORD GetOSVersionWord() override { return osVersion; }
};

// Distinct bytes, none of them silence, so that a shifted or missing byte shows.
std::vector<BYTE> Pattern(std::size_t n, int step = 7) {
  std::vector<BYTE> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = BYTE(0x90 + (i / std::size_t(step)) % 0x60);
  return out;
}

// Silence with the sounds mixed in, each at its frame, in the order given.
struct Expected {
  std::vector<BYTE> bytes;
  void Put(std::size_t at, const std::vector<BYTE>& sound) {
    if (bytes.size() < at + sound.size()) bytes.resize(at + sound.size(), 0x80);
    for (std::size_t i = 0; i < sound.size(); ++i) bytes[at + i] = MixByte(sound[i], bytes[at + i]);
  }
};

// The capture against what was expected: equal where both have bytes, silence beyond.
::testing::AssertionResult SameStream(const std::vector<BYTE>& capture, const std::vector<BYTE>& expected) {
  const std::size_t n = std::max(capture.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE got = i < capture.size() ? capture[i] : 0x80;
    const BYTE want = i < expected.size() ? expected[i] : 0x80;
    if (got != want)
      return ::testing::AssertionFailure() << "frame " << i << ": " << int(got) << " instead of " << int(want)
                                           << " (capture " << capture.size() << ", expected " << expected.size() << ")";
  }
  return ::testing::AssertionSuccess();
}

// The two speeds a looping sound plays at.
struct LoopSpeed {
  const char* name;
  bool halfSpeed;
};
constexpr LoopSpeed kLoopSpeeds[] = {{"normal speed", false}, {"half speed", true}};

class MixerTest : public DeviceTest {
 protected:
  // One case of a loop test: the half-speed switch, fresh captures and events, the device open
  // and recording; answers the time the case plays from (the clock run up to it).
  DWORD StartLoopCase(bool halfSpeed) {
    sound::SetHalfSpeedLoops(halfSpeed);
    platform::MixingStage::Get().StartCapture((dir_ / "cap").string());
    platform::Trace::StartCapture();  // the trace lines of this case only
    events_.clear();
    OpenDevice(MixerSoundClass());
    RecordEvents();
    const DWORD start = timeGetTime() + 100;
    RunTo(start);
    return start;
  }
  COrvnSound& Mixer() { return static_cast<COrvnSound&>(*device_); }
  CSoundMixer& Engine() { return *Mixer().GetEngine(); }
  void TearDown() override {
    platform::FailMultimediaTimers(false);
    platform::FailWaveOutWrites(0);
    SetMachineServices(nullptr);
    DeviceTest::TearDown();
  }
  // The own mixer with its events recorded, and from 1200 a silent bed on channel 0 that keeps
  // the stream running; the clock at 1250.
  void OpenWithASilentBed() {
    OpenDevice(MixerSoundClass());
    RecordEvents();
    RunTo(1200);
    ASSERT_EQ(device_->Play(Reader(std::vector<BYTE>(40000, 0x80)), 0, 0), MMSYSERR_NOERROR);
    RunTo(1250);
  }
  // The capture frame of the mixer's trace line for a channel's n-th sound.
  std::size_t HeardAt(int channel, std::size_t n = 0) {
    std::size_t seen = 0;
    for (const std::string& l : TraceOf("mixer"))
      if (Field(l, "channel") == channel && seen++ == n) return FrameAt(DWORD(Field(l, "run"))) + std::size_t(Field(l, "frame"));
    ADD_FAILURE() << "no mixer line for channel " << channel;
    return 0;
  }
};

TEST_F(MixerTest, TheClampTableAndTheMixOfEightBitSamples) {
  const auto& clamp = CSoundMixer::ClampTable();
  for (int k : {0, 1, 127, 128, 129, 200, 383, 384, 511})
    EXPECT_EQ(clamp[std::size_t(k)], std::min(std::max(k - 128, 0), 255)) << k;
  std::vector<BYTE> out{0x80, 0x80, 0xF0, 0x10, 0x90};
  const std::vector<BYTE> src{0x80, 0x90, 0xF0, 0x10, 0x70};
  CSoundMixer::Mix8(out.data(), src.data(), out.size());
  EXPECT_EQ(out, (std::vector<BYTE>{0x80, 0x90, 0xFF, 0x00, 0x80}));
  std::vector<BYTE> half(4, 0x80);
  const std::vector<BYTE> two{0x81, 0x7F};
  CSoundMixer::Mix8Half(half.data(), two.data(), 2);
  EXPECT_EQ(half, (std::vector<BYTE>{0x81, 0x81, 0x7F, 0x7F}));
}

// The vector steps against the table: every pair of source and output bytes, at lengths that
// leave a tail and at an offset that leaves the vectors unaligned.
TEST_F(MixerTest, EveryPairOfBytesMixesAsTheTableSaysAtAnyLengthAndOffset) {
  const auto& clamp = CSoundMixer::ClampTable();
  for (std::size_t offset : {0u, 1u, 7u})
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 33u, 65536u + 5u}) {
      std::vector<BYTE> src(n + offset), out(2 * n + offset), half(2 * n + offset);
      for (std::size_t i = 0; i < n; ++i) {
        src[offset + i] = BYTE(i);
        out[offset + i] = BYTE(i >> 8);
        half[offset + 2 * i] = BYTE(i >> 8);
        half[offset + 2 * i + 1] = BYTE(~(i >> 8));
      }
      const std::vector<BYTE> before = out, halfBefore = half;
      CSoundMixer::Mix8(out.data() + offset, src.data() + offset, n);
      CSoundMixer::Mix8Half(half.data() + offset, src.data() + offset, n);
      for (std::size_t i = 0; i < out.size(); ++i) {
        const bool mixed = i >= offset && i < offset + n;
        const BYTE want = mixed ? clamp[src[i] + unsigned(before[i])] : before[i];
        ASSERT_EQ(out[i], want) << "byte " << i << " of " << n << " at offset " << offset;
        const std::size_t j = (i - offset) / 2;
        const BYTE halfWant = i >= offset && j < n ? clamp[src[offset + j] + unsigned(halfBefore[i])] : halfBefore[i];
        ASSERT_EQ(half[i], halfWant) << "half-speed byte " << i << " of " << n << " at offset " << offset;
      }
    }
  // 16-bit samples: the sum held within -32768..32767, little-endian, past the vectors too.
  const std::vector<std::pair<int, int>> pairs{{0, 0},          {100, -300},    {32767, 1},    {-32768, -1},
                                               {20000, 20000},  {-20000, -20000}, {32767, -32768}, {-1, 1},
                                               {12345, -2345},  {30000, 5000}};
  std::vector<BYTE> out16, src16;
  auto put = [](std::vector<BYTE>& v, int s) {
    v.push_back(BYTE(s & 0xFF));
    v.push_back(BYTE((s >> 8) & 0xFF));
  };
  for (const auto& [a, b] : pairs) put(out16, a), put(src16, b);
  CSoundMixer::Mix16(out16.data(), src16.data(), out16.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const int got = SHORT(WORD(out16[2 * i] | (out16[2 * i + 1] << 8)));
    EXPECT_EQ(got, std::clamp(pairs[i].first + pairs[i].second, -32768, 32767)) << i;
  }
}

TEST_F(MixerTest, BuffersHoldAnEighthOfASecondOnTheMultimediaTimerAndMoreOnTheWindowTimer) {
  struct Case {
    const char* name;
    DWORD version;
    bool timersFail;
    DWORD size;
    bool windowTimer;
  };
  for (const Case& c : {Case{"Windows 95", 0x80000004u, false, 2756, false},
                        Case{"Win32s", 0x80000003u, false, 6800, true},
                        Case{"no multimedia timer", 0x80000004u, true, 6800, true}}) {
    VersionMachine machine;
    machine.osVersion = c.version;
    SetMachineServices(&machine);
    platform::FailMultimediaTimers(c.timersFail);
    OpenDevice(MixerSoundClass());
    ASSERT_NE(device_, nullptr) << c.name;
    EXPECT_EQ(Engine().GetBufferSize(), c.size) << c.name;
    EXPECT_EQ(Engine().UsesWindowTimer(), c.windowTimer) << c.name;
    EXPECT_EQ(Engine().GetFormat(), platform::PcmFormat(1, 22050, 8)) << c.name;
    EXPECT_EQ(device_->GetCaps(), 0x1015u | kCapsWaveVolume) << c.name;
    EXPECT_EQ(platform::ActiveMultimediaTimers(), c.windowTimer ? 0 : 1) << c.name;
    CloseDevice();
    EXPECT_EQ(platform::ActiveMultimediaTimers(), 0) << c.name << ": the timer goes with the device";
    SetMachineServices(nullptr);
    platform::FailMultimediaTimers(false);
  }
}

TEST_F(MixerTest, OnTheWindowTimerTheSoundPlaysFromTheUiThreadsMessages) {
  platform::FailMultimediaTimers(true);
  OpenDevice(MixerSoundClass());
  ASSERT_TRUE(Engine().UsesWindowTimer());
  RecordEvents();
  RunTo(1200);
  const std::vector<BYTE> sound = Pattern(30000);
  SoundReaderPtr reader = Reader(sound);
  const CSoundReader* r = reader.get();
  ASSERT_EQ(device_->Play(std::move(reader), 0, 0), MMSYSERR_NOERROR);
  // No service: only the window timer's messages refill the buffers.
  while (timeGetTime() < 3500) {
    clock().AdvanceTo(timeGetTime() + 5);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  device_->Service();
  Expected e;
  e.Put(FrameAt(1200), sound);
  EXPECT_TRUE(SameStream(WaveOutCapture(), e.bytes));
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
}

// Two sample sounds on two channels, the second while the first plays: the stream is silence
// with each sound's decoded samples mixed in where the mixer's trace puts them.
TEST_F(MixerTest, TwoOverlappingSampleSoundsAreMixedByteForByteWhereTheTraceSays) {
  SampleArchive samples;
  OpenDevice(MixerSoundClass());
  XSoundChannel chime, click;
  RunTo(1200);
  ASSERT_TRUE(chime.Play(999203, FALSE));
  RunTo(1530);
  ASSERT_TRUE(click.Play(999201, FALSE));
  RunTo(1610);
  ASSERT_TRUE(click.Play(999202, FALSE));
  RunTo(4000);
  EXPECT_FALSE(chime.IsPlaying());
  EXPECT_FALSE(click.IsPlaying());

  const auto mixer = TraceOf("mixer");
  ASSERT_EQ(mixer.size(), 3u);
  EXPECT_EQ(Field(mixer[0], "run"), 1200) << "the first sound starts the stream at once";
  EXPECT_EQ(Field(mixer[0], "frame"), 0);
  EXPECT_EQ(Field(mixer[1], "run"), 1200) << "the others join the running stream";
  EXPECT_GT(Field(mixer[1], "frame"), 330 * 22050 / 1000) << mixer[1];
  EXPECT_LT(Field(mixer[1], "frame"), (330 + 400) * 22050 / 1000) << "within three buffers: " << mixer[1];
  Expected e;
  e.Put(HeardAt(chime.GetIndex()), samples.Decoded(999203));
  e.Put(HeardAt(click.GetIndex(), 0), samples.Decoded(999201));
  e.Put(HeardAt(click.GetIndex(), 1), samples.Decoded(999202));
  EXPECT_TRUE(SameStream(WaveOutCapture(), e.bytes));
  EXPECT_EQ(sound::FindOrCreateSoundRef(999203)->GetUses(), 0) << "event 2 let the sound go";
}

TEST_F(MixerTest, ALoopingSoundPlaysPastAHundredPassesWithoutAGapUntilItIsStopped) {
  for (const LoopSpeed& c : kLoopSpeeds) {
    SCOPED_TRACE(c.name);
    const DWORD start = StartLoopCase(c.halfSpeed);
    // 300 bytes: 13.6 ms a pass at normal speed, so 125 ms buffers each hold passes and parts
    // of passes.
    const std::vector<BYTE> pass = Pattern(300, 1);
    SoundReaderPtr reader = Reader(pass);
    const CSoundReader* r = reader.get();
    ASSERT_EQ(device_->Play(std::move(reader), 2, kPlayLooped), MMSYSERR_NOERROR);
    RunTo(start + 2400);
    EXPECT_TRUE(device_->IsPlaying(2));
    EXPECT_EQ(Engine().GetQueueCount(2), 1) << "one entry, played again in place";
    EXPECT_EQ(EventsOf(r), std::vector<int>{kSoundStarted});
    device_->Stop(2);
    EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
    EXPECT_FALSE(device_->IsPlaying(2));
    RunTo(timeGetTime() + 600);

    const std::vector<BYTE> capture = WaveOutCapture();
    const std::size_t at = FrameAt(start);
    const std::size_t step = c.halfSpeed ? 2 : 1;
    const std::size_t passes = c.halfSpeed ? 60 : 120;
    ASSERT_GT(capture.size(), at + passes * pass.size() * step);
    std::size_t bad = 0;
    for (std::size_t i = 0; i < passes * pass.size() * step; ++i)
      if (capture[at + i] != pass[(i / step) % pass.size()] && bad++ < 3)
        ADD_FAILURE() << "byte " << i << " of the loop: " << int(capture[at + i]);
    EXPECT_EQ(bad, 0u);
    CloseDevice();
  }
}

// A sound queued behind a looping one plays when the loop's pass ends, and the loop goes on
// behind it from its start, at its own speed; the queue does not grow.
TEST_F(MixerTest, ASoundQueuedBehindALoopPlaysAtTheEndOfAPassAndTheLoopGoesOnBehindIt) {
  for (const LoopSpeed& c : kLoopSpeeds) {
    SCOPED_TRACE(c.name);
    const DWORD start = StartLoopCase(c.halfSpeed);
    const std::vector<BYTE> pass = Pattern(300, 1), queued = Pattern(1000, 3);
    SoundReaderPtr rl = Reader(pass), rq = Reader(queued);
    const CSoundReader *loop = rl.get(), *behind = rq.get();
    ASSERT_EQ(device_->Play(std::move(rl), 2, kPlayLooped), MMSYSERR_NOERROR);
    RunTo(start + 500);
    ASSERT_EQ(device_->Play(std::move(rq), 2, kPlayQueued), MMSYSERR_NOERROR);
    EXPECT_EQ(EventsOf(behind), std::vector<int>{}) << "it waits for the pass to end";
    RunTo(start + 1500);
    EXPECT_EQ(EventsOf(behind), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
    EXPECT_TRUE(device_->IsPlaying(2)) << "the loop goes on";
    EXPECT_EQ(Engine().GetQueueCount(2), 2);
    device_->Stop(2);
    EXPECT_EQ(EventsOf(loop), (std::vector<int>{kSoundStarted, kSoundStarted, kSoundDataDone, kSoundEnded}))
        << "started again behind the queued sound, ended once";
    RunTo(timeGetTime() + 600);

    std::vector<BYTE> heardPass;
    for (BYTE b : pass) heardPass.insert(heardPass.end(), c.halfSpeed ? 2 : 1, b);
    const std::size_t loopAt = HeardAt(2, 0), queuedAt = HeardAt(2, 1);
    ASSERT_GT(queuedAt, loopAt);
    EXPECT_EQ((queuedAt - loopAt) % heardPass.size(), 0u) << "the queued sound starts where a pass ends";
    Expected e;
    for (std::size_t at = loopAt; at < queuedAt; at += heardPass.size()) e.Put(at, heardPass);
    e.Put(queuedAt, queued);
    for (std::size_t n = 0; n < 20; ++n) e.Put(queuedAt + queued.size() + n * heardPass.size(), heardPass);
    const std::vector<BYTE> capture = WaveOutCapture();
    ASSERT_GE(capture.size(), e.bytes.size());
    EXPECT_TRUE(SameStream(std::vector<BYTE>(capture.begin(), capture.begin() + std::ptrdiff_t(e.bytes.size())), e.bytes));
    CloseDevice();
  }
}

TEST_F(MixerTest, ARefusedSoundIsReportedAndItsReaderFreedOnce) {
  OpenDevice(MixerSoundClass());
  RecordEvents();
  RunTo(1100);
  AddSound(kWaveResType, 700, WaveImage(Pattern(20000)));
  XSoundRef* ref = nullptr;
  std::vector<const CSoundReader*> readers;
  for (int i = 0; i < 33; ++i) {
    std::unique_ptr<XSoundRefLock> lock = sound::MakeSoundLock(700);
    ref = sound::LockedSoundRef(*lock);
    const std::span<const BYTE> bytes = static_cast<CRsrcSoundRef*>(ref)->Bytes();
    auto reader = std::make_unique<CSoundMemReader>(bytes.data(), DWORD(bytes.size()), std::move(lock));
    readers.push_back(reader.get());
    const MMRESULT r = device_->Play(std::move(reader), 3, kPlayQueued);
    EXPECT_EQ(r, i < 32 ? MMSYSERR_NOERROR : MMSYSERR_ERROR) << "sound " << i;
  }
  EXPECT_EQ(Engine().GetQueueCount(3), 32);
  EXPECT_EQ(EventsOf(readers[32]), std::vector<int>{kSoundDataDone}) << "the 33rd is refused and told once";
  EXPECT_EQ(ref->GetUses(), 32) << "its reader and its use of the sound are gone";
  device_->Stop(kAllChannels);
  EXPECT_EQ(ref->GetUses(), 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(EventsOf(readers[std::size_t(i)]).back(), kSoundEnded) << i;

  // Closed, the device has no engine: 5, and the base play tells and deletes the reader. (A
  // freed reader's address may come back: only the events from here count.)
  events_.clear();
  SoundReaderPtr reader = Reader(Pattern(100));
  const CSoundReader* lost = reader.get();
  device_->Close();
  EXPECT_EQ(device_->Play(std::move(reader), 0, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(EventsOf(lost), std::vector<int>{kSoundDataDone});
}

TEST_F(MixerTest, AFailedWriteLosesOnlyThatBuffer) {
  struct Case {
    const char* name;
    bool failFirst;  // the first write of a fresh stream, else a refill
  };
  for (const Case& c : {Case{"a refill", false}, Case{"the first write of a stream", true}}) {
    SCOPED_TRACE(c.name);
    platform::MixingStage::Get().StartCapture((dir_ / "cap").string());
    OpenDevice(MixerSoundClass());
    const DWORD start = timeGetTime() + 100;
    RunTo(start);
    const std::vector<BYTE> sound = Pattern(40000);
    if (c.failFirst) platform::FailWaveOutWrites(1);
    ASSERT_EQ(device_->Play(Reader(sound), 0, 0), MMSYSERR_NOERROR);
    if (!c.failFirst) platform::FailWaveOutWrites(1);  // the refill of the first buffer
    RunTo(start + 2500);
    EXPECT_FALSE(device_->IsPlaying(0));
    const DWORD size = Engine().GetBufferSize();
    std::vector<BYTE> heard(sound.begin(), sound.end());
    const std::size_t lostAt = c.failFirst ? 0 : 3 * size;
    heard.erase(heard.begin() + std::ptrdiff_t(lostAt), heard.begin() + std::ptrdiff_t(lostAt + size));
    Expected e;
    e.Put(FrameAt(start), heard);
    EXPECT_TRUE(SameStream(WaveOutCapture(), e.bytes));
    CloseDevice();
  }
}

TEST_F(MixerTest, EventsOfQueuedAndReplacedSounds) {
  // Two sounds queued on one channel before the next refill play back to back in one buffer,
  // the second reported started when the first's last chunk is taken.
  OpenWithASilentBed();
  const std::vector<BYTE> a = Pattern(1000, 3), b = Pattern(1500, 5);
  SoundReaderPtr ra = Reader(a), rb = Reader(b);
  const CSoundReader *pa = ra.get(), *pb = rb.get();
  ASSERT_EQ(device_->Play(std::move(ra), 1, kPlayQueued), MMSYSERR_NOERROR);
  ASSERT_EQ(device_->Play(std::move(rb), 1, kPlayQueued), MMSYSERR_NOERROR);
  EXPECT_EQ(EventsOf(pa), std::vector<int>{kSoundStarted});
  EXPECT_EQ(EventsOf(pb), std::vector<int>{}) << "it waits behind the first";
  RunTo(1900);
  EXPECT_EQ(EventsOf(pa), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_EQ(EventsOf(pb), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_EQ(TraceOf("mixer").size(), 3u);

  // A play without the queue flag ends the channel's sound first.
  const std::vector<BYTE> c = Pattern(30000), d = Pattern(500, 2);
  SoundReaderPtr rc = Reader(c), rd = Reader(d);
  const CSoundReader *pc = rc.get(), *pd = rd.get();
  ASSERT_EQ(device_->Play(std::move(rc), 1, 0), MMSYSERR_NOERROR);
  RunTo(2000);
  events_.clear();
  ASSERT_EQ(device_->Play(std::move(rd), 1, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(events_, (std::vector<Event>{{pc, 1, kSoundDataDone}, {pc, 1, kSoundEnded}, {pd, 1, kSoundStarted}}));
  device_->Stop(kAllChannels);

  Expected e;
  e.Put(HeardAt(1), a);
  e.Put(HeardAt(1) + a.size(), b);
  const std::vector<BYTE> capture = WaveOutCapture();
  ASSERT_GE(capture.size(), e.bytes.size());
  EXPECT_EQ(HeardAt(1, 1), HeardAt(1) + a.size()) << "the trace agrees";
  EXPECT_TRUE(SameStream(std::vector<BYTE>(capture.begin(), capture.begin() + std::ptrdiff_t(e.bytes.size())), e.bytes));
}

TEST_F(MixerTest, ASoundQueuedBehindOneWhoseBytesAreAllTakenIsReportedStartedAtOnce) {
  OpenWithASilentBed();
  const std::vector<BYTE> a = Pattern(1000, 3), b = Pattern(1500, 5);
  SoundReaderPtr ra = Reader(a), rb = Reader(b);
  const CSoundReader *pa = ra.get(), *pb = rb.get();
  ASSERT_EQ(device_->Play(std::move(ra), 1, kPlayQueued), MMSYSERR_NOERROR);
  // Until a refill has taken all of the first sound's bytes; its end is reported at the next.
  const auto heard = [] {
    std::size_t n = 0;
    for (const std::string& l : TraceOf("mixer")) n += Field(l, "channel") == 1 ? 1 : 0;
    return n;
  };
  while (heard() == 0 && timeGetTime() < 2000) RunTo(timeGetTime() + 1);
  ASSERT_EQ(heard(), 1u);
  ASSERT_EQ(EventsOf(pa), std::vector<int>{kSoundStarted}) << "taken, not yet reported ended";

  ASSERT_EQ(device_->Play(std::move(rb), 1, kPlayQueued), MMSYSERR_NOERROR);
  EXPECT_EQ(EventsOf(pb), std::vector<int>{kSoundStarted}) << "nothing is before it any more";
  RunTo(timeGetTime() + 600);
  EXPECT_EQ(EventsOf(pa), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_EQ(EventsOf(pb), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_EQ(heard(), 2u) << "the second sound was heard too";
  device_->Stop(kAllChannels);
}

// The timer thread refills while the UI thread plays, stops and services and a third thread
// takes the output, on the real clock (run under ThreadSanitizer by hand).
TEST_F(MixerTest, TheTimerThreadAndTheUiThreadShareTheEngine) {
  OpenDevice(MixerSoundClass());
  RecordEvents();
  platform::SetClock(nullptr);
  std::atomic<bool> done{false};
  std::thread output([&] {
    while (!done) {
      backend_->PullAudio(441 * 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::vector<const CSoundReader*> readers;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
    SoundReaderPtr r = Reader(Pattern(std::size_t(500 + 300 * (i % 7))));
    readers.push_back(r.get());
    device_->Play(std::move(r), i % 8, (i % 3 == 0 ? kPlayQueued : 0) | (i % 11 == 0 ? kPlayLooped : 0));
    if (i % 5 == 0) device_->Stop(i % 8);
    device_->Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  device_->Stop(kAllChannels);
  done = true;
  output.join();
  platform::SetClock(&backend_->Virtual());
  // A freed reader's address may come back for a later one: count plays by address.
  std::map<const CSoundReader*, int> plays;
  for (const CSoundReader* r : readers) ++plays[r];
  for (const auto& [r, n] : plays) {
    const std::vector<int> ev = EventsOf(r);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), kSoundDataDone), n) << "every play is done with its bytes once";
  }
}

}  // namespace
}  // namespace soundtest
