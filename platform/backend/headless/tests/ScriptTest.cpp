/*
 * Checks scripts from their text to their effect on message boxes and screenshots. The plain tests
 * look only at parsed steps, formatted values and thrown errors. The fixture's tests install a
 * parsed script into the headless backend and then enter a modal box or a message loop, during
 * which the scripted steps take effect. Results come back by three ways: the box's return value,
 * the lines Trace captured, and the PNG files written. A script is therefore installed before the
 * box or loop that is to consume it.
 */
#include "platform/backend/headless/HeadlessScript.h"
#include "platform/windows/MessageBox.h"
#include "platform/base/Trace.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::BackendEvent;
using platform::HeadlessScript;
using platform::ScriptError;
using platform::ScriptStep;
using platform::Trace;
using platform::testing::HeadlessTest;
using platform::testing::RecordingWindow;

TEST(Trace, ValuesAreBareOnlyWhenThatIsUnambiguous) {
  EXPECT_EQ(Trace::Value("IDOK"), "IDOK");
  EXPECT_EQ(Trace::Value("a/b.png"), "a/b.png");
  // An empty value needs its quotes, or nothing would show between its = and the next field.
  EXPECT_EQ(Trace::Value(""), "\"\"");
  EXPECT_EQ(Trace::Value("two words"), "\"two words\"");
  // Quotes and backslashes are escaped, and the newline becomes \n, so that a traced value stays
  // on one line.
  EXPECT_EQ(Trace::Value("say \"hi\"\\\n"), "\"say \\\"hi\\\"\\\\\\n\"");
  // A control byte becomes a two-digit hex escape; the = only forces the quotes and is not escaped
  // inside them.
  EXPECT_EQ(Trace::Value(std::string("a\x01=", 3)), "\"a\\x01=\"");
  EXPECT_EQ(Trace::Format("messagebox", {{"caption", "Nebrix"}, {"text", "Quit now?"}}),
            "messagebox caption=Nebrix text=\"Quit now?\"");
}

TEST(Script, StepsCarryTheirTimesAndEvents) {
  const HeadlessScript s = HeadlessScript::Parse(
      "# a comment\n"
      "move 10 20\n"
      "wait 100\n"
      "click right 30 40   # trailing comment\n"
      "at 500\n"
      "key Ctrl+Alt+A\n"
      "type \"Hi!\"\n"
      "answer yes\n"
      "screenshot \"out dir/shot.png\"\n"
      "down\n"
      "quit");
  const auto& st = s.Steps();
  // One step for move, two for click (press and release), six for the chord, ten for the typed
  // text, then answer, screenshot, down and quit: 23. The wait and at lines add no step; they only
  // move the time of the steps after them.
  ASSERT_EQ(st.size(), 1u + 2 + 6 + 10 + 1 + 1 + 1 + 1);
  EXPECT_EQ(st[0].event.type, BackendEvent::Type::MouseMove);
  EXPECT_EQ(st[0].at, 0u);
  EXPECT_EQ(st[1].event.type, BackendEvent::Type::MouseDown);
  EXPECT_EQ(st[1].event.button, 2);
  EXPECT_EQ(st[1].at, 100u);
  EXPECT_EQ(st[2].event.x, 30);
  // The chord presses in order and lets go in reverse.
  std::vector<int> chord;
  // Presses are kept as the positive key code and releases as the negative one, so a single list
  // checks both order and direction.
  for (int i = 3; i < 9; ++i) chord.push_back(st[i].event.vk * (st[i].event.type == BackendEvent::Type::KeyDown ? 1 : -1));
  EXPECT_EQ(chord, (std::vector<int>{VK_CONTROL, VK_MENU, 'A', -'A', -VK_MENU, -VK_CONTROL}));
  // The at line sets an absolute time: 500, not 500 after the earlier wait of 100.
  EXPECT_EQ(st[3].at, 500u);
  // "Hi!": Shift around H and !, plain i.
  std::vector<int> typed;
  for (int i = 9; i < 19; ++i) typed.push_back(st[i].event.vk * (st[i].event.type == BackendEvent::Type::KeyDown ? 1 : -1));
  // Key codes are those of the unshifted key: i gives 'I' without Shift, and ! is Shift with '1'.
  // Shift is let go after each character that needs it.
  EXPECT_EQ(typed, (std::vector<int>{VK_SHIFT, 'H', -'H', -VK_SHIFT, 'I', -'I', VK_SHIFT, '1', -'1', -VK_SHIFT}));
  EXPECT_EQ(st[19].kind, ScriptStep::Kind::Answer);
  EXPECT_EQ(st[19].text, "yes");
  EXPECT_EQ(st[20].kind, ScriptStep::Kind::Screenshot);
  EXPECT_EQ(st[20].text, "out dir/shot.png");
  // Index 21 is the lone down. It takes the point of the click (30, 40), the latest one given, not
  // that of the first move (10, 20).
  EXPECT_EQ(st[21].event.x, 30) << "a press without a point is where the mouse is";
  EXPECT_EQ(st[22].event.type, BackendEvent::Type::Quit);
}

TEST(Script, FaultsNameTheirLine) {
  const struct {
    const char* text;
    int line;
  } bad[] = {
      {"fly 1 2", 1},           {"move 1", 1},          {"\nwait -5", 2},       {"wait 10x", 1},
      {"at 100\nat 50", 2},     {"key NOSUCHKEY", 1},   {"key Ctrl+", 1},       {"type \"open", 1},
      {"type \"\\q\"", 1},      {"type \"\x01\"", 1},   {"screenshot", 1},      {"answer", 1},
      {"click left 1", 1},      {"move 99999 0", 1},    {"quit now", 1},        {"keydown A+B", 1},
  };
  for (size_t i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
    try {
      HeadlessScript::Parse(bad[i].text);
      // Reached only when Parse did not throw. The failure is not fatal, so the remaining entries
      // are still tried.
      ADD_FAILURE() << "accepted: " << bad[i].text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Line(), bad[i].line) << bad[i].text << ": " << e.what();
    }
  }
  // The length of 10 takes in the NUL after the newline; built from a plain C string, the script
  // would end before it and be valid.
  EXPECT_THROW(HeadlessScript::Parse(std::string("move 1 2\n\0", 10)), ScriptError);
  EXPECT_THROW(HeadlessScript::Load("/no/such/script.txt"), ScriptError);
}

// A folder would read as an empty script that never ends the run, a device would be read for
// ever: both are refused as a missing script is, saying why.
TEST(ScriptFile, FoldersAndDevicesAreRefusedLikeAMissingScript) {
  const struct {
    const char* path;
    const char* why;
  } cases[] = {
      {"/tmp", "cannot read the script /tmp: it is a folder"},
      {"/dev/zero", "cannot read the script /dev/zero: not a regular file"},
      {"/no/such/script.txt", "cannot read the script /no/such/script.txt"},
  };
  for (const auto& c : cases) {
    try {
      HeadlessScript::Load(c.path);
      ADD_FAILURE() << "read: " << c.path;
    } catch (const ScriptError& e) {
      // The reason is looked for within the message, so any text around it does not matter.
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

// Gives each test a captured trace and a folder of its own. The base fixture is set up first and
// torn down last, so both live inside its lifetime.
class ScriptRunTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Trace::StartCapture();
    // The running test's name goes into the folder's name, which keeps tests from sharing files.
    dir = platform::testing::MakeTestFolder(std::string("nebrix-script-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    Trace::StopCapture();
    std::filesystem::remove_all(dir);
    HeadlessTest::TearDown();
  }
  // Only installs the script and returns; its steps fall due later, while the test waits in a box
  // or a message loop.
  void Run(const std::string& script) { HeadlessScript::Parse(script).Install(backend()); }
  std::filesystem::path dir;
};

TEST_F(ScriptRunTest, AScriptedAnswerClosesTheBoxAndIsTraced) {
  RecordingWindow main;
  ASSERT_TRUE(main.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  // The first answer is due at 200 and the second at 300, one for each of the first two boxes.
  // Case does not matter: No is traced as answer=no.
  Run("wait 200\nanswer No\nwait 100\nanswer retry\n");
  const DWORD t0 = timeGetTime();
  EXPECT_EQ(MessageBox(&main, "Save the changes?", "Nebrix", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  // An exact 200 rather than a range: the test relies on a clock that follows the script's waits
  // and not the host's speed.
  EXPECT_EQ(platform::TimeDiff(timeGetTime(), t0), 200) << "the box waited for the script's answer";
  EXPECT_TRUE(IsWindowEnabled(&main)) << "the owner takes input again";
  EXPECT_EQ(GetActiveWindow(), &main);
  // AfxMessageBox takes no caption, so the title set here is what its two trace lines show.
  platform::SetMessageBoxTitle("Nebrix");
  EXPECT_EQ(AfxMessageBox("Disk error.\nTry again?", MB_RETRYCANCEL | MB_ICONSTOP), IDRETRY);
  // With the script spent, a box takes its default button.
  EXPECT_EQ(AfxMessageBox("Done.", MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONINFORMATION), IDCANCEL);
  // The by field tells a scripted answer from the default button taken once the script is spent.
  EXPECT_EQ(Trace::Captured(),
            (std::vector<std::string>{
                "messagebox caption=Nebrix text=\"Save the changes?\" icon=question buttons=yesnocancel answer=no by=script",
                "messagebox caption=Nebrix text=\"Disk error.\\nTry again?\" icon=stop buttons=retrycancel answer=retry by=script",
                "messagebox caption=Nebrix text=Done. icon=information buttons=okcancel answer=cancel by=default",
            }));
}

// An answer that is the script's last step, due as the box comes up, answers it: the run is not
// ended first as if nothing were left to happen (the box was closed as by its close box).
TEST_F(ScriptRunTest, AnAnswerDueWhenTheBoxComesUpAnswersItWithNothingElseLeft) {
  Run("answer retry\n");
  EXPECT_EQ(MessageBox(nullptr, "Please insert the CD-ROM.", "Nebrix", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
  // Asserted, since the next line reads the first element and must not run on an empty list.
  ASSERT_EQ(Trace::Captured().size(), 1u);
  EXPECT_NE(Trace::Captured()[0].find("answer=retry by=script"), std::string::npos) << Trace::Captured()[0];
}

TEST_F(ScriptRunTest, TheBoxIsModalAndAnswersItsKeys) {
  RecordingWindow main;
  ASSERT_TRUE(main.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  // Drops the messages of the window's creation, so that only those arriving from here on are
  // counted.
  main.seen.clear();
  // A click on the owner while the box is up goes nowhere; then N answers No.
  Run("wait 50\nclick 5 5\nwait 50\nkey N\n");
  EXPECT_EQ(MessageBox(&main, "Really?", "Q", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
  EXPECT_EQ(main.Count(WM_LBUTTONDOWN), 0);
  // The Tab matters: Enter alone would press Yes, the default button, and the box would return
  // IDYES.
  Run("wait 10\nkey Escape\nwait 10\nkey Tab\nkey Enter\n");
  // Escape does nothing in a Yes/No box; Tab moves from Yes to No; Enter presses it.
  EXPECT_EQ(MessageBox(&main, "Sure?", "Q", MB_YESNO), IDNO);
  // Unlike in the Yes/No box above, Escape does close a box that has only OK, and it returns IDOK.
  Run("wait 10\nkey Escape\n");
  EXPECT_EQ(MessageBox(nullptr, "Fine.", "Q", MB_OK), IDOK);
  ASSERT_EQ(Trace::Captured().size(), 3u);
  EXPECT_NE(Trace::Captured()[0].find("icon=exclamation"), std::string::npos);
  // Keys sent by a script count as the user's; only the answer command is traced as by=script.
  EXPECT_NE(Trace::Captured()[1].find("by=user"), std::string::npos);
}

TEST_F(ScriptRunTest, ScreenshotsAreWrittenAndTraced) {
  RecordingWindow main;
  ASSERT_TRUE(main.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  const std::string shot = (dir / "a.png").string();
  // The folder "none" is never made, so the second screenshot fails. The script must still go on
  // to its quit.
  Run("wait 40\nscreenshot " + shot + "\nwait 10\nscreenshot " + (dir / "none" / "b.png").string() + "\nquit\n");
  // The box on screen is in the screenshot.
  main.onMessage = [](UINT msg, WPARAM, LPARAM, LRESULT&) {
    // The message loop below ends only on WM_QUIT, which is posted here once the window is
    // destroyed.
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return false;
  };
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  const auto lines = Trace::Captured();
  ASSERT_EQ(lines.size(), 2u);
  // The traced time is the clock's, not the script's offset: the step due after 40 shows as 1040.
  EXPECT_EQ(lines[0], "screenshot file=" + Trace::Value(shot) + " time=1040");
  EXPECT_NE(lines[1].find("error="), std::string::npos);
  auto img = platform::testing::ReadPng(shot);
  ASSERT_TRUE(img.ok);
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 480);
}

TEST_F(ScriptRunTest, AMessageBoxIsDrawnOnTheScreen) {
  RecordingWindow main;
  ASSERT_TRUE(main.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  const std::string shot = (dir / "box.png").string();
  // The order counts: the screenshot must come before the answer, because the answer closes the
  // box.
  Run("wait 30\nscreenshot " + shot + "\nanswer ok\n");
  EXPECT_EQ(MessageBox(&main, "Hello there.", "Caption", MB_OK | MB_ICONINFORMATION), IDOK);
  auto img = platform::testing::ReadPng(shot);
  ASSERT_TRUE(img.ok);
  // The middle of the screen is the box's light grey face; a corner is the black desktop.
  int grey = 0, captionBlue = 0;
  // The scanned area, 340 by 180 pixels, is centred on (320, 240), the middle of the 640 by 480
  // screen.
  for (int y = 150; y < 330; ++y) {
    for (int x = 150; x < 490; ++x) {
      const auto* p = img.At(x, y);
      grey += p[0] == 192 && p[1] == 192 && p[2] == 192;
      captionBlue += p[0] == 0 && p[1] == 0 && p[2] == 128;
    }
  }
  // Both limits are low floors against the 61200 pixels scanned, so changes in text or layout do
  // not break the test.
  EXPECT_GT(grey, 1000);
  EXPECT_GT(captionBlue, 300);
  EXPECT_EQ(img.At(2, 2)[0], 0);
  // The owner was repainted when the box went away.
  EXPECT_TRUE(main.UpdateRegion().IsEmpty() || main.Count(WM_PAINT) > 0);
}

}  // namespace
