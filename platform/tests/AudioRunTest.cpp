// A small mixer of the kind the sound layer runs: a 16 ms multimedia timer on its own thread
// refills three wave-out buffers as they come back. Under the headless backend two runs of it
// give the same captures to the byte, with the input of the run at fixed places among the
// timer's ticks.
#include "platform/audio/MixingStage.h"
#include "platform/audio/MultimediaTimer.h"
#include "platform/audio/WaveOut.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Refiller {
  HWAVEOUT wave = nullptr;
  std::array<std::vector<char>, 3> data;
  std::array<WAVEHDR, 3> headers{};
  std::mutex mutex;
  int next = 0;
  BYTE level = 0x80;  // what the next buffer holds; input changes it
  int refills = 0;

  void Fill(int i) {
    std::fill(data[std::size_t(i)].begin(), data[std::size_t(i)].end(), char(level));
    level = BYTE(level + 3);
    waveOutWrite(wave, &headers[std::size_t(i)], sizeof(WAVEHDR));
  }
  static void Tick(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
    auto* r = reinterpret_cast<Refiller*>(user);
    std::lock_guard lock(r->mutex);
    WAVEHDR& h = r->headers[std::size_t(r->next)];
    if (!(h.dwFlags & WHDR_DONE)) return;
    r->Fill(r->next);
    ++r->refills;
    r->next = (r->next + 1) % 3;
  }
};

std::vector<BYTE> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One run: three buffers of 2756 bytes kept full for 2 s, keys at fixed times changing what
// the next buffer holds; answers the refills made.
int RunOnce(const std::string& prefix) {
  const testing::ScopedHeadless headless({.startMs = 0, .quitWhenIdle = false});
  HeadlessBackend& b = headless.backend();
  EXPECT_TRUE(MixingStage::Get().StartCapture(prefix));
  Refiller r;
  const WAVEFORMATEX f = PcmFormat(1, 22050, 8);
  EXPECT_EQ(waveOutOpen(&r.wave, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  for (int i = 0; i < 3; ++i) {
    r.data[std::size_t(i)].resize(2756);
    r.headers[std::size_t(i)].lpData = r.data[std::size_t(i)].data();
    r.headers[std::size_t(i)].dwBufferLength = 2756;
    waveOutPrepareHeader(r.wave, &r.headers[std::size_t(i)], sizeof(WAVEHDR));
  }
  {
    std::lock_guard lock(r.mutex);
    for (int i = 0; i < 3; ++i) r.Fill(i);
  }
  for (DWORD t : {300u, 650u, 1111u, 1500u}) {
    BackendEvent key;
    key.type = BackendEvent::Type::KeyDown;
    key.vk = 'A';
    b.InjectAt(t, key);
  }
  const UINT timer = timeSetEvent(16, 1, &Refiller::Tick, reinterpret_cast<std::uintptr_t>(&r), TIME_PERIODIC);
  while (timeGetTime() < 2000) {
    BackendEvent e;
    if (b.PollEvent(e)) {
      std::lock_guard lock(r.mutex);
      r.level = 0x20;  // a key makes the next buffer quiet
    } else {
      b.WaitEvent(50);
    }
  }
  timeKillEvent(timer);
  waveOutReset(r.wave);
  for (auto& h : r.headers) waveOutUnprepareHeader(r.wave, &h, sizeof(WAVEHDR));
  waveOutClose(r.wave);
  MixingStage::Get().Shutdown();
  return r.refills;
}

TEST(AudioRun, TwoRunsOfATimerDrivenStreamGiveTheSameCapturesToTheByte) {
  const std::filesystem::path dir = testing::MakeTestFolder("audio-run");
  const int first = RunOnce((dir / "a").string());
  const int second = RunOnce((dir / "b").string());
  EXPECT_EQ(first, second);
  // Each 125 ms buffer is refilled at the tick after it came back: 16 in 2 s.
  EXPECT_EQ(first, 2000 / 125);
  for (const char* part : {"-waveout.wav", "-mix.wav"}) {
    const std::vector<BYTE> a = ReadFile(dir / (std::string("a") + part));
    const std::vector<BYTE> b = ReadFile(dir / (std::string("b") + part));
    ASSERT_GT(a.size(), 44u) << part;
    EXPECT_TRUE(a == b) << part << ": the runs differ";
  }
  const std::vector<BYTE> wave = ReadFile(dir / "a-waveout.wav");
  EXPECT_GE(wave.size(), 44u + 22050u * 19u / 10u) << "the stream played without a gap";
  std::filesystem::remove_all(dir);
  SetBackend(std::make_unique<HeadlessBackend>(0));
}

}  // namespace
}  // namespace platform
