// The introduction demo run as a person would run it headless: its script ends long before
// the clip does, yet the run lasts until the clip's end (its frames and end are what is left
// to happen), which asks for the Plaza and ends the demo.
#include "platform/testing/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class IntroDemo : public platform::testing::ProgramRunTest {
 protected:
  IntroDemo() : ProgramRunTest("nebrix-intro-demo") {}
};

TEST_F(IntroDemo, AHeadlessRunLastsUntilTheClipsEnd) {
  std::ofstream(dir / "tour.txt") << "wait 3000\nscreenshot three.png\n";
  EXPECT_EQ(RunProgram({INTRO_DEMO_PATH, NEBRIX_BINARY_DIR "/cd", "tour.txt"}), 0) << err;
  EXPECT_NE(trace.find("screenshot file=three.png time=3000"), std::string::npos) << trace;
  EXPECT_NE(trace.find("clip event=end device=1 position=100 reason=done time=10500"), std::string::npos) << trace;
  EXPECT_NE(trace.find("module id=500000 result=unknown"), std::string::npos) << trace;
  EXPECT_NE(out.find("the Plaza is asked for"), std::string::npos);
}

}  // namespace
