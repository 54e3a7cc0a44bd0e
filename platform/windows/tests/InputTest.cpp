/*
 * Drives the input path from end to end: events are injected into the headless backend, pumped
 * into messages, and checked against what a recording window received. The fixture's window also
 * notes whether Shift and Alt were down as each key or mouse message reached it. A test injects
 * first, then calls DispatchReady, then looks at the results; nothing is in the record before the
 * dispatch. Cursor shapes, the pointer's clip and the layout tables are tested by direct calls as
 * well.
 */
#include "platform/windows/Cursor.h"
#include "platform/windows/Input.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::BackendEvent;
using platform::testing::HeadlessTest;
using platform::testing::RecordingWindow;

// Sets button 1 for every type, so a press made with it is a left press; tests for other kinds of
// event fill in their own fields afterwards.
BackendEvent Ev(BackendEvent::Type t, int x, int y) {
  BackendEvent e;
  e.type = t;
  e.x = x;
  e.y = y;
  e.button = 1;
  return e;
}

class InputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The window covers the whole screen from (0, 0), so injected screen points equal its client
    // points. CS_DBLCLKS is needed for the double-click test.
    ASSERT_TRUE(win.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE, "main", CS_DBLCLKS));
    DispatchReady();
    // Drops the messages of creation and activation, so that the counts in the tests start from
    // zero. The hook goes in after this for the same reason.
    win.seen.clear();
    // Record the key state each key and mouse message sees.
    win.onMessage = [this](UINT msg, WPARAM, LPARAM, LRESULT&) {
      if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) {
        shiftSeen.push_back((GetKeyState(VK_SHIFT) & 0x8000) != 0);
        altSeen.push_back((GetKeyState(VK_MENU) & 0x8000) != 0);
      }
      return false;
    };
  }
  void Key(int vk, bool down) {
    BackendEvent e;
    e.type = down ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
    e.vk = vk;
    backend().Inject(e);
  }
  void Tap(int vk) {
    Key(vk, true);
    Key(vk, false);
  }
  void Mouse(BackendEvent::Type t, int x, int y, int button = 1) {
    BackendEvent e;
    e.type = t;
    e.x = x;
    e.y = y;
    e.button = button;
    backend().Inject(e);
  }
  std::string Chars() const {
    std::string s;
    for (const auto& m : win.seen)
      if (m.msg == WM_CHAR) s += static_cast<char>(m.wParam);
    return s;
  }
  // The message numbers in the range, both ends included, in the order they arrived; a test can
  // compare a whole sequence while messages outside the range are left out.
  std::vector<UINT> Messages(UINT min, UINT max) const {
    std::vector<UINT> v;
    for (const auto& m : win.seen)
      if (m.msg >= min && m.msg <= max) v.push_back(m.msg);
    return v;
  }
  RecordingWindow win;
  std::vector<bool> shiftSeen, altSeen;
};

TEST(UsLayout, LettersDigitsAndPunctuationFollowShiftAndCapsLock) {
  struct Case {
    int vk;
    bool shift, caps;
    char want;
  } cases[] = {
      {'A', false, false, 'a'}, {'A', true, false, 'A'},  {'A', false, true, 'A'},
      {'A', true, true, 'a'},   {'1', false, false, '1'}, {'1', true, false, '!'},
      {'1', false, true, '1'},  {'0', true, false, ')'},  {VK_OEM_2, true, false, '?'},
      {VK_OEM_7, false, true, '\''}, {VK_OEM_4, true, false, '{'}, {VK_SPACE, true, false, ' '},
      {VK_NUMPAD7, false, false, '7'}, {VK_ADD, true, false, '+'}, {VK_RETURN, false, false, 0},
      {VK_ESCAPE, false, false, 0}, {VK_LEFT, false, false, 0},  {VK_F1, true, false, 0},
  };
  // Caps Lock inverts Shift for letters and leaves the rest alone: 'A' with both gives 'a', while
  // '1' with Caps Lock stays '1'. A wanted 0 means the key has no character in the layout.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::UsLayoutChar(c.vk, c.shift, c.caps), c.want)
        << "vk " << c.vk << " shift " << c.shift << " caps " << c.caps;
  }
  // TranslatedChar adds the control characters that the plain layout lacks: Return, 0 in the table
  // above, becomes '\r', and Ctrl+C becomes 3, the letter's place in the alphabet.
  EXPECT_EQ(platform::TranslatedChar(VK_RETURN, false, false, false), '\r');
  EXPECT_EQ(platform::TranslatedChar('C', false, false, true), 3);
}

TEST_F(InputTest, KeysBecomeMessagesAndCharactersWithShiftAndCapsLock) {
  Tap('H');
  Key(VK_SHIFT, true);
  Tap('I');
  Tap('1');
  Key(VK_SHIFT, false);
  Tap(VK_CAPITAL);  // Caps Lock on
  Tap('Q');
  Key(VK_SHIFT, true);
  // Shift undoes Caps Lock here, hence the small q in the expected text.
  Tap('Q');
  Key(VK_SHIFT, false);
  Tap(VK_CAPITAL);  // off again
  Tap(VK_RETURN);
  DispatchReady();
  EXPECT_EQ(Chars(), "hI!Qq\r");
  // Seven taps on H, I, 1, Q, Q, and Return and two on Caps Lock, plus Shift pressed twice, make
  // up the presses.
  EXPECT_EQ(win.Count(WM_KEYDOWN), 10);
  EXPECT_EQ(win.Count(WM_KEYUP), 10);
  // The low bit is the toggle, back to 0 after two taps; the high bit tells whether a key is held.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(InputTest, TheHostsLockKeysArriveAsEventsAndTypeLikeThem) {
  // The backend reports the host's Caps Lock (on) and Num Lock (off) as it opens its display.
  BackendEvent caps = Ev(BackendEvent::Type::LockKey, 0, 0);
  caps.vk = VK_CAPITAL;
  caps.on = true;
  BackendEvent num = caps;
  num.vk = VK_NUMLOCK;
  num.on = false;
  backend().Inject(caps);
  backend().Inject(num);
  // No Shift and no Caps Lock press is injected, so a capital Q can come from the reported lock
  // state alone.
  Tap('Q');
  DispatchReady();
  EXPECT_EQ(GetAsyncKeyState(VK_CAPITAL), 1) << "toggled, not held";
  EXPECT_EQ(GetAsyncKeyState(VK_NUMLOCK), 0);
  EXPECT_EQ(Chars(), "Q");
  EXPECT_EQ(win.Count(WM_KEYDOWN), 1) << "a lock key's state is no key press";
}

TEST_F(InputTest, KeyStateFollowsTheMessageWhileAsyncStateIsNow) {
  Key(VK_SHIFT, true);
  Key('A', true);
  Key('A', false);
  Key(VK_SHIFT, false);
  MSG m;
  // Pumping the events sets the state of this moment, the state of messages lags.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  // The peek has pumped all four events but removed no message. The asynchronous state has
  // therefore already seen Shift go down and up, while GetKeyState still stands before the first
  // message.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "Shift is up by now";
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << "no message taken yet";
  DispatchReady();
  // Shift down, A down, its character, A up, Shift up.
  EXPECT_EQ(shiftSeen, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_NE(GetKeyState(VK_LSHIFT) & 0x8000, 0x8000);
}

TEST_F(InputTest, AltMakesSystemKeysAndReachesAMousePress) {
  Key(VK_MENU, true);
  Tap('F');
  Mouse(BackendEvent::Type::MouseDown, 10, 10);
  Mouse(BackendEvent::Type::MouseUp, 10, 10);
  Key(VK_MENU, false);
  DispatchReady();
  EXPECT_EQ(Messages(WM_KEYFIRST, WM_KEYLAST),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
  for (const auto& m : win.seen) {
    if (m.msg == WM_SYSKEYDOWN && m.wParam == 'F') {
      // Bit 29 of lParam is the context code: Alt was down when the key was pressed.
      EXPECT_NE(m.lParam & (LPARAM(1) << 29), 0);
    }
  }
  // The press came while Alt was held: the handler sees it in the key state.
  ASSERT_EQ(altSeen.size(), 7u);
  EXPECT_TRUE(altSeen[3]);  // the button press
  EXPECT_EQ(win.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, ASecondPressSoonAndCloseByIsADoubleClick) {
  Mouse(BackendEvent::Type::MouseDown, 100, 100);
  Mouse(BackendEvent::Type::MouseUp, 100, 100);
  // One pixel off in each direction still counts as the same place.
  Mouse(BackendEvent::Type::MouseDown, 101, 99);
  Mouse(BackendEvent::Type::MouseUp, 101, 99);
  Mouse(BackendEvent::Type::MouseDown, 101, 99);  // a third press starts again
  Mouse(BackendEvent::Type::MouseUp, 101, 99);
  DispatchReady();
  EXPECT_EQ(Messages(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                               WM_LBUTTONDOWN, WM_LBUTTONUP}));
  win.seen.clear();
  // Too slow: two single presses.
  backend().InjectAt(clock().NowMs() + 10, Ev(BackendEvent::Type::MouseDown, 300, 300));
  backend().InjectAt(clock().NowMs() + 20, Ev(BackendEvent::Type::MouseUp, 300, 300));
  // The gap is counted from the first press, at 10: with a double-click time of 500 this one comes
  // at 521, 511 later and so too slow. The press at 800 follows 279 after that, soon enough, and
  // must fail on distance alone.
  backend().InjectAt(clock().NowMs() + 20 + GetDoubleClickTime() + 1,
                     Ev(BackendEvent::Type::MouseDown, 300, 300));
  // Too far: the next press moved beyond the double-click box.
  backend().InjectAt(clock().NowMs() + 800, Ev(BackendEvent::Type::MouseDown, 310, 300));
  MSG m;
  int presses = 0;
  // These events lie in the future, so the loop waits in GetMessage for them instead of
  // dispatching what is ready. The messages are checked as they are taken and never dispatched, so
  // win.seen plays no part.
  while (presses < 3 && GetMessage(&m, nullptr, 0, 0)) {
    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK) {
      EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
      ++presses;
    }
  }
  EXPECT_EQ(presses, 3);
}

TEST_F(InputTest, WindowsWithoutDoubleClicksGetTwoPresses) {
  // Takes away the CS_DBLCLKS that SetUp gave; the second press, same place and no delay, then
  // stays an ordinary one.
  win.SetClassStyle(0);
  Mouse(BackendEvent::Type::MouseDown, 5, 5);
  Mouse(BackendEvent::Type::MouseUp, 5, 5);
  Mouse(BackendEvent::Type::MouseDown, 5, 5);
  DispatchReady();
  EXPECT_EQ(win.Count(WM_LBUTTONDOWN), 2);
  EXPECT_EQ(win.Count(WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, MovesAreMergedAndCarryButtonsAndClientPoints) {
  RecordingWindow child;
  ASSERT_TRUE(child.Create(&win, RECT{100, 50, 200, 150}, WS_CHILD | WS_VISIBLE));
  DispatchReady();
  Mouse(BackendEvent::Type::MouseMove, 110, 60);
  Mouse(BackendEvent::Type::MouseMove, 120, 70);
  Mouse(BackendEvent::Type::MouseDown, 120, 70);
  Mouse(BackendEvent::Type::MouseMove, 130, 80);
  DispatchReady();
  // The child's client origin is (100, 50). The first two moves merge into the later one, 120,70,
  // which is 20,20 for the child; the press keeps the last move apart, and 130,80 becomes 30,30.
  std::vector<std::pair<int, int>> moves;
  WPARAM lastFlags = 0;
  for (const auto& m : child.seen) {
    if (m.msg == WM_MOUSEMOVE) {
      moves.emplace_back(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
      lastFlags = m.wParam;
    }
  }
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{20, 20}, {30, 30}}));
  // The button was never released, so the last move carries its flag.
  EXPECT_EQ(lastFlags & MK_LBUTTON, MK_LBUTTON);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{130, 80}));
}

TEST_F(InputTest, ClipCursorPinsThePointer) {
  RECT clip{100, 100, 200, 150};
  ClipCursor(&clip);
  Mouse(BackendEvent::Type::MouseMove, 10, 300);
  DispatchReady();
  POINT p;
  GetCursorPos(&p);
  // The right and bottom edges of the clip lie outside it: x 10 is pulled up to 100, and y 300
  // down to 149, not 150.
  EXPECT_EQ(p, (POINT{100, 149}));
  RECT got;
  GetClipCursor(&got);
  EXPECT_EQ(got, clip);
  ClipCursor(nullptr);
  Mouse(BackendEvent::Type::MouseMove, 10, 300);
  DispatchReady();
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{10, 300}));
  SetCursorPos(20, 30);
  DispatchReady();
  EXPECT_EQ(win.seen.back().msg, static_cast<UINT>(WM_MOUSEMOVE)) << "moving the cursor is a move";
}

TEST_F(InputTest, CursorsByIdAndTheShowCount) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
  EXPECT_EQ(platform::CursorName(wait), "wait");
  SetCursor(wait);
  ASSERT_TRUE(backend().CursorShape().has_value());
  SetCursor(arrow);
  EXPECT_FALSE(backend().CursorShape().has_value()) << "the arrow is the host's";

  // A non-null instance makes LoadCursor look among the program's registered cursors, where 5000
  // is still unknown.
  static HINSTANCE__* const kProgram = reinterpret_cast<HINSTANCE__*>(0x400000);
  EXPECT_EQ(LoadCursor(kProgram, 5000), nullptr);
  platform::CursorImage img;
  img.hotX = 3;
  // A row of 32 pixels at one bit each takes 4 bytes, and there are 32 rows.
  img.andMask.assign(4 * 32, 0xFF);
  img.xorMask.assign(4 * 32, 0);
  // Refused because one-byte masks cannot hold a 32 by 32 image; the id stays free for the good
  // one.
  EXPECT_FALSE(platform::RegisterProgramCursor(5000, platform::CursorImage{32, 32, 0, 0, {1}, {1}}));
  ASSERT_TRUE(platform::RegisterProgramCursor(5000, img));
  HCURSOR mine = LoadCursor(kProgram, 5000);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(SetCursor(mine), arrow);
  EXPECT_EQ(backend().CursorShape()->hotX, 3);
  EXPECT_EQ(GetCursor(), mine);

  // ShowCursor answers the new count, which starts at 0, and the cursor shows while it is not
  // negative. Two hides therefore need two shows: -1, -2, -1, 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(backend().CursorVisible());
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_FALSE(backend().CursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(backend().CursorVisible());
  // Registered cursors outlive the fixture's window, so they are dropped here to keep them from
  // later tests.
  platform::ForgetProgramCursors();
}

}  // namespace

namespace {

TEST_F(InputTest, TheWheelTurnsTheFocusWindowWithScreenCoordinates) {
  RecordingWindow child;
  ASSERT_TRUE(child.Create(&win, RECT{100, 100, 200, 200}, WS_CHILD | WS_VISIBLE));
  // The focus is on the parent while the wheel turns over the child, which tells the two possible
  // receivers apart.
  SetFocus(&win);
  DispatchReady();
  win.seen.clear();
  BackendEvent e = Ev(BackendEvent::Type::Wheel, 150, 160);
  e.wheel = -2;
  backend().Inject(e);
  DispatchReady();
  EXPECT_EQ(child.Count(WM_MOUSEWHEEL), 0);
  ASSERT_EQ(win.Count(WM_MOUSEWHEEL), 1);
  const auto& m = win.seen.back();
  // Two notches back at 120 each give -240. The high word is unsigned, so it needs the cast to
  // SHORT to get its sign back.
  EXPECT_EQ(static_cast<SHORT>(HIWORD(static_cast<DWORD>(m.wParam))), -240);
  // The x stays the screen's 150; relative to the child it would be 50.
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 150);
}

}  // namespace
