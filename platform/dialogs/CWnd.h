// The class library's window: a C++ object attached to a window of the layer, seeing its
// messages first (subclassing) through virtual handlers, with the Windows calls as members.
// A CWnd either makes a window of its own (Create, CreateEx) or takes over one that exists
// (SubclassWindow, SubclassDlgItem, DDX_Control). FromHandle gives any window a CWnd of the
// kind of its control (CButton for a button, CEdit for an edit...), kept until the window ends.
//
// Handlers are virtual members in place of message maps: each one's base does the window's
// own handling (Default). WindowProc dispatches; override it for messages without a handler.
#pragma once
#include "platform/dialogs/Control.h"
#include "platform/dialogs/Icon.h"
#include "platform/windows/Window.h"

#include <memory>
#include <string>

class CDataExchange;

class CWnd : public platform::WindowHandler {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return this ? m_hWnd : nullptr; }
  operator HWND() const { return m_hWnd; }

  // The CWnd attached to a window, or a lasting one of the window's kind made for it; null for
  // no window.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);  // attached only

  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow() { return Detach(); }

  // A window of its own: a standard control class ("Button", "Edit"...) or a class registered
  // with RegisterWindowClass ("" or unknown: a plain window).
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* createParams = nullptr);
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* createParams = nullptr);
  virtual BOOL DestroyWindow();

  // Messages.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The window's own handling of the message being handled.
  LRESULT Default();
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Key and mouse messages of this window and those inside it, before they are dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void PostNcDestroy();

  virtual int OnCreate(platform::CREATESTRUCT* cs);
  virtual void OnDestroy();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(HDC dc);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnLButtonDown(UINT flags, POINT p);
  virtual void OnLButtonUp(UINT flags, POINT p);
  virtual void OnLButtonDblClk(UINT flags, POINT p);
  virtual void OnMouseMove(UINT flags, POINT p);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSetFocus(CWnd* old);
  virtual void OnKillFocus(CWnd* next);
  virtual void OnHScroll(UINT code, UINT pos, CWnd* bar);
  virtual void OnVScroll(UINT code, UINT pos, CWnd* bar);
  virtual void OnDrawItem(int id, DRAWITEMSTRUCT* dis);
  virtual void OnMeasureItem(int id, MEASUREITEMSTRUCT* mis);
  // Null: the default colours.
  virtual HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT ctlColorMessage);
  virtual UINT OnGetDlgCode();
  virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  virtual BOOL OnQueryNewPalette();
  virtual void OnPaletteChanged(CWnd* changer);
  virtual void OnClose();
  virtual void OnCaptureChanged(CWnd* window);
  virtual void OnEnable(BOOL enable);

  // Data exchange with the controls: save true reads them into the members.
  BOOL UpdateData(BOOL save = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // The calls on the window.
  CWnd* GetDlgItem(int id) const;
  template <class T>
  T* GetDlgItemAs(int id) const {
    return dynamic_cast<T*>(GetDlgItem(id));
  }
  int GetDlgCtrlID() const;
  void SetDlgItemText(int id, const std::string& text);
  int GetDlgItemText(int id, std::string& out) const;
  std::string GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last) const;
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetWindowText(const std::string& text);
  int GetWindowText(std::string& out) const;
  std::string GetWindowText() const;
  int GetWindowTextLength() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HFONT GetFont() const;
  void GetClientRect(RECT* r) const;
  void GetWindowRect(RECT* r) const;
  void ScreenToClient(POINT* p) const;
  void ScreenToClient(RECT* r) const;
  void ClientToScreen(POINT* p) const;
  void ClientToScreen(RECT* r) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& r, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  // Centres the window on `over` (its owner or parent when null, else the screen).
  void CenterWindow(CWnd* over = nullptr);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* r, BOOL erase = TRUE);
  void ValidateRect(const RECT* r);
  void UpdateWindow();
  CWnd* GetParent() const;
  CWnd* GetTopLevelParent() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  HDC GetDC();
  int ReleaseDC(HDC dc);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  CWnd* SetCapture();
  static CWnd* GetCapture();
  int MessageBox(const std::string& text, const std::string& caption = {}, UINT type = 0);
  // The help file the application names, at a topic (WinHelp).
  void WinHelp(DWORD data, UINT command = 1);
  void SetIcon(const platform::IconImage* icon, BOOL big);
  const platform::IconImage* GetIcon(BOOL big) const;
  void BringWindowToTop();
  BOOL IsChild(const CWnd* w) const;

 protected:
  LRESULT HandleMessage(platform::Window& window, UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool FilterMessage(platform::Window& window, MSG& msg) override;
  void WindowGone(platform::Window* window) override;
  // Adopts a window this object made: it is destroyed with the object.
  void Own(std::unique_ptr<platform::Window> window);

 private:
  struct Current {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  Current current_{};
  std::unique_ptr<platform::Window> own_;  // a plain window this object made
  bool made_ = false;                     // the window was made by Create (it ends with us)
  bool temporary_ = false;  // made by FromHandle: ends with the window
  const platform::IconImage* icons_[2] = {nullptr, nullptr};
};

// Window classes for CWnd::Create: their double-click style, cursor (null: none, the program
// sets the pointer itself) and background colour (COLOR_xxx + 1 as in Windows, 0: none).
// Answers the class name.
std::string RegisterWindowClass(const std::string& name, DWORD classStyle, const platform::Cursor* cursor,
                                int backgroundColor);
// What a class was registered with; false for a name that was never registered.
bool GetWindowClassInfo(const std::string& name, DWORD* classStyle, const platform::Cursor** cursor,
                        int* backgroundColor);
// The class library's name for a new class of these values.
std::string AfxRegisterWndClass(DWORD classStyle, const platform::Cursor* cursor = nullptr, int backgroundColor = 0);
