// The class library's frame window, its view and its document: a top-level window whose client
// area holds one view (child id AFX_IDW_PANE_FIRST) that shows a document. A document template
// (CDocTemplate.h) makes the three together.
//
// The frame loads the resources of its id: the accelerator table, which it translates for the
// keys of every window inside it, and the menu, which the frames here never show (the platform
// has no menu bar). WM_CLOSE destroys it; the application's main frame ends the message loop
// when it goes (WM_QUIT with GetQuitCode). Its layout keeps the view over the whole client area.
#pragma once
#include "platform/dialogs/CWnd.h"
#include "platform/windows/Accelerators.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class CView;
class CFrameWnd;

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
// The frame style that adds the document's name to the title.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// What a frame needs to make its view: the document and the maker of the view.
struct CCreateContext {
  CDocument* m_pCurrentDoc = nullptr;
  std::function<std::unique_ptr<CView>()> m_newView;
};

class CView : public CWnd {
 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return document_; }
  // The class and styles of the view's window: the class library's view class (double clicks,
  // the arrow, the window colour), a child with a border.
  virtual BOOL PreCreateWindow(platform::CREATESTRUCT& cs);
  // Makes the view's window inside the parent.
  virtual BOOL CreateView(CWnd* parent, const RECT& rect, UINT id, CCreateContext* context);
  // Draws the view (the device context of WM_PAINT, or a printer's).
  virtual void OnDraw(HDC dc) = 0;
  // After the frame is shown: OnUpdate.
  virtual void OnInitialUpdate();
  virtual void OnUpdate();
  // The frame changed size; nothing here.
  void OnPaint() override;

 private:
  friend class CDocument;
  CDocument* document_ = nullptr;
};

class CDocument {
 public:
  CDocument();
  virtual ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  virtual BOOL OnNewDocument();
  virtual void OnCloseDocument();
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return views_; }
  const std::string& GetTitle() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

 private:
  std::vector<CView*> views_;
  std::string title_;
};

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // The window's class and styles before it is made: an overlapped window with the document's
  // name in its title, over the whole screen; the class library's frame class (no cursor of its
  // own: the view sets the pointer).
  virtual BOOL PreCreateWindow(platform::CREATESTRUCT& cs);
  // Makes the window (PreCreateWindow, then CreateEx with the application's name as the title),
  // its view from the context and the accelerators of the resource id.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context);
  // Puts the view over the whole client area.
  virtual void RecalcLayout(BOOL notify = TRUE);
  // The view (child id AFX_IDW_PANE_FIRST), or null.
  CView* GetActiveView() const;
  void SetActiveView(CView* view);
  // After the frame is made: shown, and its view's initial update.
  virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
  // The exit code of the WM_QUIT posted when the main frame goes: 0.
  virtual int GetQuitCode() const { return 0; }

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int OnCreate(platform::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;

  UINT GetResourceId() const { return resourceId_; }
  HACCEL GetAccelerators() const { return accelerators_; }

 protected:
  // Makes the view from the context when it has a maker.
  virtual BOOL OnCreateClient(platform::CREATESTRUCT* cs, CCreateContext* context);

 private:
  UINT resourceId_ = 0;
  HACCEL accelerators_ = nullptr;
  CCreateContext* context_ = nullptr;
  std::unique_ptr<CView> view_;
  CView* activeView_ = nullptr;
};
