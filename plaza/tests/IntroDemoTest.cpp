// The introduction demo run as a person would run it headless: its script ends long before
// the clip does, yet the run lasts until the clip's end (its frames and end are what is left
// to happen), which asks for the Plaza and ends the demo.
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(IntroDemo, AHeadlessRunLastsUntilTheClipsEnd) {
  const fs::path dir = platform::testing::MakeTestFolder("nebrix-intro-demo");
  std::ofstream(dir / "tour.txt") << "wait 3000\nscreenshot three.png\n";
  const std::string command = "cd '" + dir.string() + "' && timeout 120 env NEBRIX_BACKEND=headless NEBRIX_MACHINE='" +
                              (dir / "machine").string() + "' NEBRIX_CD='" NEBRIX_BINARY_DIR "/cd' NEBRIX_SCRIPT=tour.txt " +
                              "NEBRIX_TRACE=trace.txt '" INTRO_DEMO_PATH "' >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "err.txt");
  const std::string trace = ReadText(dir / "trace.txt");
  EXPECT_NE(trace.find("screenshot file=three.png time=3000"), std::string::npos) << trace;
  EXPECT_NE(trace.find("clip event=end device=1 position=100 reason=done time=10500"), std::string::npos) << trace;
  EXPECT_NE(trace.find("module id=500000 result=unknown"), std::string::npos) << trace;
  EXPECT_NE(ReadText(dir / "out.txt").find("the Plaza is asked for"), std::string::npos);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
