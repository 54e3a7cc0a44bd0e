// The clip decoder library is loaded only when a clip is about to open: a program that links
// the platform has none of FFmpeg's libraries until then, a prepared load runs on a thread of
// its own, and without the library every clip is refused with the reason, said once.
#include "platform/media/AviClip.h"
#include "platform/media/ClipDecoderLibrary.h"
#include "platform/media/Mci.h"
#include "platform/testing/TestAvi.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace platform::media;

int FindFfmpeg(dl_phdr_info* info, std::size_t, void* found) {
  if (info->dlpi_name && std::string(info->dlpi_name).find("libavformat") != std::string::npos) *static_cast<bool*>(found) = true;
  return 0;
}

bool FfmpegLoaded() {
  bool found = false;
  dl_iterate_phdr(&FindFfmpeg, &found);
  return found;
}

// Before any test: what linking the platform brought in.
const bool g_ffmpegAtStart = FfmpegLoaded();

// The library from the usual places again, at the end of a test that chose another file.
struct UsualLibrary {
  ~UsualLibrary() { ClipDecoderLibrary::UseFileForTests(""); }
};

TEST(ClipDecoderLibrary, FfmpegComesInWithTheLibraryOnlyWhenAClipIsAboutToOpen) {
  EXPECT_FALSE(g_ffmpegAtStart) << "a program that links the platform loads FFmpeg at its start";
  platform::PrepareAviVideo();
  EXPECT_NE(ClipDecoderLibrary::OpenClip(), nullptr);
  EXPECT_TRUE(ClipDecoderLibrary::Loaded());
  EXPECT_TRUE(FfmpegLoaded());
  const auto clip = AviClip::Open(platform::testing::MakeAvi(platform::testing::SolidClip(3)));
  EXPECT_EQ(clip->FrameCount(), 3u);
}

TEST(ClipDecoderLibrary, WithoutTheLibraryEveryClipIsRefusedWithTheReasonSaidOnce) {
  UsualLibrary restore;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nebrix-clip-library-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path text = dir / "not-a-library.so";
  std::ofstream(text) << "not a library\n";
  struct Case {
    std::string file;
    std::string reason;  // what the loader says of it
  } cases[] = {
      {(dir / "missing.so").string(), "cannot open shared object file"},
      {text.string(), "not-a-library.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClipDecoderLibrary::UseFileForTests(c.file);
    ::testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        AviClip::Open(platform::testing::MakeAvi(platform::testing::SolidClip(1)));
        ADD_FAILURE() << "a clip opened without the decoder library";
      } catch (const ClipError& e) {
        EXPECT_EQ(e.error, MCIERR_DEVICE_NOT_INSTALLED);
        EXPECT_NE(std::string(e.what()).find("the clip decoder library cannot be loaded: "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string line = "Video clips cannot play: the clip decoder library cannot be loaded (";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once: " << said;
    EXPECT_NE(said.find("FFmpeg's libavformat, libavcodec, libavutil and libswresample"), std::string::npos) << said;
  }
  ClipDecoderLibrary::UseFileForTests("");
  EXPECT_EQ(AviClip::Open(platform::testing::MakeAvi(platform::testing::SolidClip(2)))->FrameCount(), 2u);
  std::filesystem::remove_all(dir);
}

}  // namespace
