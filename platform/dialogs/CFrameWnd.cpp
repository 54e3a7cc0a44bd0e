/*
 * Builds a frame window with its view and document as one unit and takes the three down again.
 * CSingleDocTemplate::OpenDocumentFile makes the document, then the frame, and hands the frame a
 * context on its stack; LoadFrame parks that context in context_ while CreateEx runs, and OnCreate
 * passes it on to OnCreateClient, which makes the view. The view then registers itself with the
 * document, and the two hold plain pointers to each other that either destructor clears. Size
 * changes flow from OnSize through RecalcLayout to the view. The template owns document and frame,
 * and the frame owns the view.
 */
#include "platform/dialogs/CFrameWnd.h"

#include "platform/dialogs/CDocTemplate.h"
#include "platform/dialogs/CWinApp.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>

namespace {

// Registered on the first call and kept in a static, so the class is registered once and the
// c_str() that PreCreateWindow puts into lpszClass stays valid after it returns.
const std::string& FrameOrViewClass() {
  static const std::string name = RegisterWindowClass("AfxFrameOrView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, 0);
  return name;
}

const std::string& ViewClass() {
  static const std::string name = RegisterWindowClass("AfxView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                                      LoadCursor(nullptr, IDC_ARROW), COLOR_WINDOW + 1);
  return name;
}

// Turns position and size into edges: x 10 with cx 100 gives right 110. CW_USEDEFAULT must be gone
// by now, as adding two of them overflows an int; CFrameWnd::PreCreateWindow replaces it.
RECT RectOf(const platform::CREATESTRUCT& cs) { return RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy}; }

// The first frame is the application's main window while it is made, as its creation may ask
// for it. Unless the frame is kept, the application forgets it again however the making ends
// (refused or thrown), before the frame object goes.
class MainWindowClaim {
 public:
  MainWindowClaim(CWinApp* app, CFrameWnd* frame) : frame_(frame) {
    if (app != nullptr && app->m_pMainWnd == nullptr) {
      app_ = app;
      app_->m_pMainWnd = frame;
    }
  }
  ~MainWindowClaim() {
    // The pointer is compared again because OnDestroy may have cleared it, or other code may have
    // set another window, since the claim.
    if (app_ != nullptr && app_->m_pMainWnd == frame_) app_->m_pMainWnd = nullptr;
  }
  MainWindowClaim(const MainWindowClaim&) = delete;
  MainWindowClaim& operator=(const MainWindowClaim&) = delete;
  void Keep() { app_ = nullptr; }

 private:
  CWinApp* app_ = nullptr;
  CFrameWnd* frame_;
};

}  // namespace

// ---- CView --------------------------------------------------------------------------------

CView::CView() = default;

CView::~CView() {
  if (document_ != nullptr) document_->RemoveView(this);
}

BOOL CView::PreCreateWindow(platform::CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr || *cs.lpszClass == 0) cs.lpszClass = ViewClass().c_str();
  cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER;
  return TRUE;
}

BOOL CView::CreateView(CWnd* parent, const RECT& rect, UINT id, CCreateContext* context) {
  // The document is attached before the window is made, so GetDocument works in messages sent
  // during creation. If creation fails, the view's destructor takes it off the list again.
  if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
  platform::CREATESTRUCT cs;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  if (!PreCreateWindow(cs)) return FALSE;
  const std::string cls = cs.lpszClass != nullptr ? cs.lpszClass : "";
  return CreateEx(cs.dwExStyle, cls.c_str(), "", cs.style, RectOf(cs), parent, id);
}

void CView::OnInitialUpdate() { OnUpdate(); }
void CView::OnUpdate() { Invalidate(TRUE); }

void CView::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (dc != nullptr) {
    OnDraw(dc);
    EndPaint(m_hWnd, &ps);
  }
}

// ---- CDocument ----------------------------------------------------------------------------

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views may outlive the document; clearing their pointer keeps ~CView from calling into a dead
  // object.
  for (CView* v : views_) v->document_ = nullptr;
}

BOOL CDocument::OnNewDocument() {
  title_ = "Untitled";
  return TRUE;
}

void CDocument::OnCloseDocument() {}

void CDocument::AddView(CView* view) {
  // A second AddView of the same view changes nothing, so the list holds it once.
  if (view == nullptr || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->document_ = this;
}

void CDocument::RemoveView(CView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  if (view != nullptr && view->document_ == this) view->document_ = nullptr;
}

// ---- CFrameWnd ----------------------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(platform::CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr || *cs.lpszClass == 0) cs.lpszClass = FrameOrViewClass().c_str();
  // Just x is tested: CW_USEDEFAULT there replaces the whole rectangle with the screen, whatever
  // y, cx and cy hold.
  if (cs.x == CW_USEDEFAULT) {
    cs.x = 0;
    cs.y = 0;
    cs.cx = platform::kScreenWidth;
    cs.cy = platform::kScreenHeight;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  resourceId_ = resourceId;
  platform::CREATESTRUCT cs;
  cs.style = style;
  cs.x = CW_USEDEFAULT;
  cs.y = CW_USEDEFAULT;
  cs.cx = CW_USEDEFAULT;
  cs.cy = CW_USEDEFAULT;
  CWinApp* app = AfxGetApp();
  const std::string title = app != nullptr ? app->m_pszAppName : std::string();
  cs.lpszName = title.c_str();
  if (!PreCreateWindow(cs)) return FALSE;
  const std::string cls = cs.lpszClass != nullptr ? cs.lpszClass : "";
  const std::string name = cs.lpszName != nullptr ? cs.lpszName : "";
  // Keyboard commands work from the first message on.
  accelerators_ = LoadAccelerators(nullptr, static_cast<int>(resourceId));
  // OnCreate runs inside CreateEx and takes the context from this member. It is cleared right
  // after, as the caller's object may live no longer than this call.
  context_ = context;
  // WS_VISIBLE is taken off so the window stays hidden until InitialUpdateFrame has let the view
  // update itself.
  const BOOL made = CreateEx(cs.dwExStyle, cls.c_str(), name.c_str(), cs.style & ~WS_VISIBLE, RectOf(cs), parent, 0);
  context_ = nullptr;
  return made;
}

int CFrameWnd::OnCreate(platform::CREATESTRUCT* cs) {
  // A result of -1 refuses the window, so CreateEx fails and LoadFrame returns FALSE.
  if (Default() == -1) return -1;
  return OnCreateClient(cs, context_) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(platform::CREATESTRUCT*, CCreateContext* context) {
  if (context == nullptr || !context->m_newView) return TRUE;
  std::unique_ptr<CView> view = context->m_newView();
  if (!view) return FALSE;
  RECT client{};
  GetClientRect(&client);
  // On failure the local pointer destroys the view, and view_ and activeView_ keep their old
  // values.
  if (!view->CreateView(this, client, AFX_IDW_PANE_FIRST, context)) return FALSE;
  view_ = std::move(view);
  activeView_ = view_.get();
  return TRUE;
}

void CFrameWnd::RecalcLayout(BOOL) {
  CView* view = GetActiveView();
  // A size message can come before OnCreateClient has set the view; there is nothing to lay out
  // then.
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  view->MoveWindow(client, TRUE);
}

CView* CFrameWnd::GetActiveView() const {
  if (activeView_ != nullptr && activeView_->GetSafeHwnd() != nullptr) return activeView_;
  return nullptr;
}

void CFrameWnd::SetActiveView(CView* view) { activeView_ = view; }

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
  // The update comes before the frame is shown, so the first paint finds the view prepared.
  if (CView* view = GetActiveView()) view->OnInitialUpdate();
  if (makeVisible) {
    ShowWindow(SW_SHOW);
    platform::WindowSystem::SetActive(m_hWnd);
    if (CView* view = GetActiveView()) view->SetFocus();
    UpdateWindow();
  }
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || accelerators_ == nullptr) return FALSE;
  return TranslateAccelerator(m_hWnd, accelerators_, msg) != 0 ? TRUE : FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM) {
  if (LOWORD(static_cast<DWORD>(wParam)) == ID_APP_EXIT) {
    if (CWinApp* app = AfxGetApp()) app->OnAppExit();
    return TRUE;
  }
  return FALSE;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy() {
  CWnd::OnDestroy();
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(GetQuitCode());
  }
}

// ---- CSingleDocTemplate -------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, DocumentMaker document, FrameMaker frame, ViewMaker view)
    : resourceId_(resourceId),
      makeDocument_(std::move(document)),
      makeFrame_(std::move(frame)),
      makeView_(std::move(view)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // The frame's window (and with it the view's) ends before the objects go.
  if (frame_ && frame_->GetSafeHwnd() != nullptr) frame_->DestroyWindow();
  frame_.reset();
  document_.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char*, BOOL makeVisible) {
  // The earlier document and frame go first, so a failure further down leaves the template with
  // neither.
  if (document_) {
    document_->OnCloseDocument();
    if (frame_ && frame_->GetSafeHwnd() != nullptr) frame_->DestroyWindow();
    frame_.reset();
    document_.reset();
  }
  std::unique_ptr<CDocument> document = makeDocument_ ? makeDocument_() : std::make_unique<CDocument>();
  if (!document || !document->OnNewDocument()) return nullptr;
  std::unique_ptr<CFrameWnd> frame = makeFrame_ ? makeFrame_() : nullptr;
  if (!frame) return nullptr;
  CCreateContext context;
  context.m_pCurrentDoc = document.get();
  context.m_newView = makeView_;
  // Declared after frame, so on an early return it is destroyed before the frame is.
  MainWindowClaim claim(AfxGetApp(), frame.get());
  if (!frame->LoadFrame(resourceId_, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  claim.Keep();
  document_ = std::move(document);
  frame_ = std::move(frame);
  frame_->InitialUpdateFrame(document_.get(), makeVisible);
  return document_.get();
}
