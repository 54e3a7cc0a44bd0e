// The class library's application, frame, view and document template: the program's run from
// its initialisation through the message loop to its exit, the frame with its view and its
// accelerators, and an exception in a handler reported without ending the loop.
#include "platform/base/Trace.h"
#include "platform/dialogs/CDocTemplate.h"
#include "platform/dialogs/CWinApp.h"
#include "platform/machine/ExeResources.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::BackendEvent;

// The views, frames and application reach the running test's log through this pointer. It is set
// between the fixture's SetUp and TearDown; outside that, Log drops the entry.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
  if (g_log != nullptr) g_log->push_back(s);
}

class TestView : public CView {
 public:
  void OnDraw(HDC) override { Log("draw"); }
  void OnInitialUpdate() override {
    Log("initial update");
    CView::OnInitialUpdate();
  }
};

class TestFrame : public CFrameWnd {
 public:
  // One id is answered here and one throws. The rest, ID_APP_EXIT among them, go to the base
  // class, which closes the frame.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // The id that the accelerator in kAccel sends, so the log shows the key reaching the frame as
    // a command.
    if (id == 5025) {
      Log("command 5025");
      return TRUE;
    }
    // The exception passes out of the handler and reaches TestApp::ProcessWndProcException, which
    // logs it and passes it on.
    if (id == 13) throw CResourceException("the handler failed");
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  // A value unlike the usual 0, so that a 7 from AfxWinMain can be traced to the frame.
  int GetQuitCode() const override { return 7; }
};

// A frame whose creation runs out of memory.
class StarvedFrame : public CFrameWnd {
 public:
  // The exception passes up through OnFileNew to the catch in TestApp::InitInstance, which refuses
  // the start.
  int OnCreate(platform::CREATESTRUCT*) override { throw CMemoryException(); }
};

// An application that logs each stage of its run. A test sets initApplication, starveFrame and
// toPost before the run starts, since they are read during initialisation.
class TestApp : public CWinApp {
 public:
  // The name comes back as the frame's title, which FindWindow looks for, and as the caption of
  // the message box that reports an exception.
  TestApp() : CWinApp("Test Product") {}
  BOOL InitApplication() override {
    Log("init application");
    return initApplication;
  }
  BOOL InitInstance() override {
    Log("init instance");
    // The frame factory captures this copy, so changing starveFrame after InitInstance has begun
    // has no effect.
    const bool starved = starveFrame;
    // The number is also the id of the accelerator table in kResources, which is how the frame
    // comes by its accelerators. The three factories make the document, the frame and the view
    // when OnFileNew opens the document.
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        4000, [] { return std::make_unique<CDocument>(); },
        [starved]() -> std::unique_ptr<CFrameWnd> {
          if (starved) return std::make_unique<StarvedFrame>();
          return std::make_unique<TestFrame>();
        },
        [] { return std::make_unique<TestView>(); }));
    // A failed creation is turned into a refused start here, so AfxWinMain still goes on to
    // ExitInstance.
    try {
      OnFileNew();
    } catch (CException& e) {
      Log("init failed: " + e.GetErrorMessage());
      return FALSE;
    }
    if (m_pMainWnd == nullptr) return FALSE;
    // Posting leaves the messages in the queue until the loop runs. A message without a window
    // goes to the main frame, which did not exist when the test filled the list.
    for (const MSG& m : toPost) PostMessage(m.hwnd != nullptr ? m.hwnd : m_pMainWnd->m_hWnd, m.message, m.wParam, m.lParam);
    return TRUE;
  }
  int ExitInstance() override {
    Log("exit instance");
    return CWinApp::ExitInstance();
  }
  // The base class shows the message box; the entry made before it proves the exception came this
  // way.
  LRESULT ProcessWndProcException(CException* e, const MSG* msg) override {
    Log("exception: " + e->GetErrorMessage());
    return CWinApp::ProcessWndProcException(e, msg);
  }
  BOOL initApplication = TRUE;
  bool starveFrame = false;
  std::vector<MSG> toPost;
};

class ApplicationTest : public platform::testing::HeadlessTest {
 protected:
  // The base sets up first and is torn down last. The log is connected before a test makes its
  // application and disconnected before the fixture's own log goes.
  void SetUp() override {
    HeadlessTest::SetUp();
    g_log = &log;
    platform::Trace::StartCapture();
  }
  void TearDown() override {
    platform::Trace::StopCapture();
    g_log = nullptr;
    HeadlessTest::TearDown();
  }
  // The window stays null, which InitInstance reads as the main frame.
  static MSG Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    MSG m{};
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
  }
  std::vector<std::string> log;
};

const BYTE kAccel[] = {0x19 | 0x80, 0, 'A', 0, 0xA1, 0x13, 0, 0};  // Ctrl+Alt+A: 5025
// One resource, an accelerator table under id 4000, the id the document template is made with.
const platform::ExeResource kResources[] = {{platform::ExeResType::Accelerators, 4000, nullptr, kAccel, sizeof kAccel}};

TEST_F(ApplicationTest, RunsFromItsInitialisationThroughTheLoopToItsExit) {
  platform::ScopedExeResources resources({kResources, 1});
  TestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  // An exception in a handler is reported and the loop goes on; the exit command closes the
  // main frame, whose end posts the quit with the frame's code.
  app.toPost = {Msg(WM_COMMAND, 13), Msg(WM_COMMAND, ID_APP_EXIT)};
  EXPECT_EQ(AfxWinMain(app), 7);
  // The whole log is compared, so an extra paint or a second report fails as well. The exit
  // command adds no entry of its own, because the base frame handles it.
  EXPECT_EQ(log, (std::vector<std::string>{"init application", "init instance", "initial update", "draw",
                                           "exception: the handler failed", "exit instance"}));
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  const auto lines = platform::Trace::Captured();
  // Comparing the position with 0 asks that the line begin with this text; whatever follows it is
  // free.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.find("messagebox caption=\"Test Product\" text=\"the handler failed\"") == 0;
                         }),
            lines.end());
}

TEST_F(ApplicationTest, TheFrameHoldsItsViewOverItsClientAreaAndTakesItsAccelerators) {
  platform::ScopedExeResources resources({kResources, 1});
  TestApp app;
  // Called directly, without AfxWinMain, so no message loop runs and DispatchReady below handles
  // the keys instead.
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(FindWindow(nullptr, "Test Product"), frame->m_hWnd);
  CView* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_EQ(view->GetDocument(), dynamic_cast<CSingleDocTemplate*>(app.GetFirstDocTemplate())->GetDocument());
  RECT client{}, placed{};
  frame->GetClientRect(&client);
  view->GetWindowRect(&placed);
  EXPECT_EQ(placed.right - placed.left, client.right - client.left);
  // No key is released, so Ctrl and Alt are still down when A arrives, as the accelerator needs.
  for (int vk : {VK_CONTROL, VK_MENU, int('A')}) {
    BackendEvent e;
    e.type = BackendEvent::Type::KeyDown;
    e.vk = vk;
    backend().Inject(e);
  }
  DispatchReady();
  // Exactly one: the key must not be translated twice on its way to the frame.
  EXPECT_EQ(std::count(log.begin(), log.end(), "command 5025"), 1);
}

TEST_F(ApplicationTest, ARefusedStartSkipsTheLoopButNotTheExit) {
  TestApp app;
  app.initApplication = FALSE;
  // With no frame to give a quit code, the result is the exit code set here.
  app.SetExitCode(1);
  EXPECT_EQ(AfxWinMain(app), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"init application", "exit instance"}));
}

// A frame whose creation throws is gone when the exception leaves the template: the
// application forgets it as its main window, and the refused start ends without touching it.
TEST_F(ApplicationTest, AFrameWhoseCreationThrowsIsNoLongerTheMainWindow) {
  TestApp app;
  app.starveFrame = true;
  app.SetExitCode(1);
  EXPECT_EQ(AfxWinMain(app), 1);
  // The frame object is destroyed while the exception unwinds, so a pointer left here would dangle
  // during the exit.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(FindWindow(nullptr, "Test Product"), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"init application", "init instance", "init failed: Out of memory.", "exit instance"}));
}

}  // namespace
