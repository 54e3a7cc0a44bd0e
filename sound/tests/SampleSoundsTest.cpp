// The sample sounds of the built Sample.elf: each loads through the program's sound refs, and
// what a device plays of it is what "sndtool decode" writes of the same resource.
#include "framework/formats/XWaveFile.h"
#include "framework/resources/XElfFetcher.h"
#include "platform/testing/TestMachine.h"
#include "sound/XSoundChannel.h"
#include "sound/tests/SoundFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace soundtest {
namespace {

namespace fs = std::filesystem;

class SampleSoundsTest : public SoundTest {
 protected:
  std::vector<BYTE> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(SampleSoundsTest, EverySampleSoundPlaysWhatSndtoolDecodes) {
  platform::ScopedTestMachine machine(NEBRIX_BINARY_DIR "/cd");
  XElfFetcher* archive = NewElfFetcher("D:\\DATA\\SAMPLE.ELF");
  // The list takes the fetcher, so the test uses the pointer but does not delete it. It must be
  // registered before channel.Play, which looks the sound up by its number alone.
  RegisterFetcher(archive);
  RecordingDevice& device = UseRecordingDevice(8);
  // The process number keeps test runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("sample-sounds-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Sound {
    LONG id;
    XResType type;
    DWORD minMs, maxMs;
  };
  XSoundChannel channel;
  // The bounds are loose limits in milliseconds. At 22,050 bytes a second, 20 to 60 ms is 441 to
  // 1,323 bytes of samples.
  for (const Sound& s : {Sound{999201, kWaveResType, 20, 60}, Sound{999202, kWaveResType, 15, 60},
                         Sound{999203, kImaResType, 600, 1500}, Sound{999204, kImaResType, 3000, 6000}}) {
    SCOPED_TRACE(s.id);
    ASSERT_TRUE(archive->Has(s.type, s.id));
    std::vector<BYTE> resource(std::size_t(archive->GetSize(s.type, s.id)));
    archive->Read(s.type, s.id, resource.data());
    const fs::path in = dir / "in", out = dir / "out.wav";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // sndtool opens the file.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(resource.data()), std::streamsize(resource.size()));
    const std::string cmd = std::string(SNDTOOL_PATH) + " decode " + in.string() + " " + out.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::vector<BYTE> decoded = ReadFile(out);
    XWaveChunks chunks;
    ASSERT_EQ(ReadWaveChunks(decoded, chunks), MMSYSERR_NOERROR);
    EXPECT_EQ(chunks.format, platform::PcmFormat(1, 22050, 8));

    ASSERT_TRUE(channel.Play(s.id, FALSE));
    // The channel sits at index 7 of the 8. Its newest reader is at the back, behind any earlier
    // sounds still held.
    auto* reader = dynamic_cast<CSoundMemReader*>(device.held[7].back().get());
    ASSERT_NE(reader, nullptr);
    const std::span<const BYTE> played = reader->PlayableBytes();
    // Compares the samples alone, as the decoded file also has a header before its data chunk.
    EXPECT_EQ(std::vector<BYTE>(played.begin(), played.end()),
              std::vector<BYTE>(decoded.begin() + chunks.dataOffset, decoded.begin() + chunks.dataOffset + chunks.dataSize));
    XSoundRef* ref = sound::FindOrCreateSoundRef(s.id);
    EXPECT_GE(ref->GetDurationMs(), s.minMs);
    EXPECT_LE(ref->GetDurationMs(), s.maxMs);
    // Checks both directions: an IMA resource must give a CIMASoundRef, and a WAVE resource must
    // not.
    EXPECT_EQ(s.type == kImaResType, dynamic_cast<CIMASoundRef*>(ref) != nullptr);
  }
  device.Stop(kAllChannels);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace soundtest
