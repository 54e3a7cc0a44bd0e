/*
 * Ties CWnd objects to platform windows. Creating or attaching makes the object the window's
 * handler; each message then enters through HandleMessage, which records it in current_, and
 * WindowProc unpacks it for an On... method. The base versions mostly call Default, which passes
 * the recorded message on to the window's own procedure. m_hWnd, made_, own_ and temporary_
 * together decide whether the object ends the window, the window ends the object, or neither. Much
 * of the rest forwards to the platform's window functions with m_hWnd.
 */
#include "platform/dialogs/CWnd.h"

#include "platform/dialogs/ButtonControl.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/ComboBoxControl.h"
#include "platform/dialogs/DataExchange.h"
#include "platform/dialogs/EditControl.h"
#include "platform/dialogs/Help.h"
#include "platform/dialogs/ListBoxControl.h"
#include "platform/dialogs/ScrollBarControl.h"
#include "platform/dialogs/StaticControl.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <map>
#include <vector>

using platform::Window;
using platform::WindowSystem;

namespace {

struct WindowClass {
  DWORD style = 0;
  const platform::Cursor* cursor = nullptr;
  // A system colour index plus one, so that 0 can mean no background.
  int background = 0;
};

// The table is made on first use, so a class can be registered even while other static objects are
// still being constructed.
std::map<std::string, WindowClass>& Classes() {
  static std::map<std::string, WindowClass> c;
  return c;
}

// A window of a registered class: its cursor and background; the CWnd that made it owns it.
class ClassWindow final : public Window {
 public:
  explicit ClassWindow(int background) : background_(background) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The stored value is one above the colour index: COLOR_WINDOW + 1 paints with the
    // COLOR_WINDOW brush. With 0 the message goes on to the default procedure.
    if (msg == WM_ERASEBKGND && background_ > 0) {
      const RECT c = ClientRect();
      FillRect(reinterpret_cast<HDC>(wParam), &c, GetSysColorBrush(background_ - 1));
      return 1;
    }
    // Paints nothing, but the BeginPaint and EndPaint pair marks the area as painted; without it
    // WM_PAINT would keep coming back.
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(this, &ps);
      EndPaint(this, &ps);
      return 0;
    }
    return DefWindowProc(msg, wParam, lParam);
  }

 private:
  int background_;
};

// The coordinates are read as signed: with the mouse captured, a point left of the client area may
// be -5, which LOWORD would turn into 65531.
POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

}  // namespace

// Registering a name again replaces its entry. Windows already made keep the background they
// copied.
std::string RegisterWindowClass(const std::string& name, DWORD classStyle, const platform::Cursor* cursor,
                                int backgroundColor) {
  Classes()[name] = WindowClass{classStyle, cursor, backgroundColor};
  return name;
}

// Each output pointer may be null. For an unknown name nothing is written.
bool GetWindowClassInfo(const std::string& name, DWORD* classStyle, const platform::Cursor** cursor,
                        int* backgroundColor) {
  const auto it = Classes().find(name);
  if (it == Classes().end()) return false;
  if (classStyle) *classStyle = it->second.style;
  if (cursor) *cursor = it->second.cursor;
  if (backgroundColor) *backgroundColor = it->second.background;
  return true;
}

// The name is built from the values, so equal arguments share one entry: style 8, no cursor and
// background 6 give Afx:8:0:6. The cursor counts by address, not by its picture.
std::string AfxRegisterWndClass(DWORD classStyle, const platform::Cursor* cursor, int backgroundColor) {
  const std::string name = "Afx:" + std::to_string(classStyle) + ":" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(cursor)) + ":" + std::to_string(backgroundColor);
  return RegisterWindowClass(name, classStyle, cursor, backgroundColor);
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd && WindowSystem::IsLive(m_hWnd)) {
    HWND w = m_hWnd;
    // The handler goes first, so messages sent while the window is destroyed no longer reach an
    // object whose derived parts are already gone.
    if (w->Handler() == this) w->SetHandler(nullptr);
    m_hWnd = nullptr;
    // A window this object made ends with it; one it took over stays with its owner.
    if (own_) {
      own_->Destroy();
    } else if (made_) {
      w->Destroy();
    }
  }
  m_hWnd = nullptr;
}

// Wrappers made by FromHandle are handlers too and are found here as well. A handler that is not a
// CWnd gives null.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!WindowSystem::IsLive(hwnd)) return nullptr;
  return dynamic_cast<CWnd*>(hwnd->Handler());
}

// Answers the object already tied to the window or makes a wrapper of the class that fits the
// control, so the result can be used as a CEdit, CListBox and so on. Callers must not delete a
// wrapper, nor keep it past the window's end or past an Attach by another object, since both
// delete it.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!WindowSystem::IsLive(hwnd)) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  if (hwnd->Handler()) return nullptr;  // another kind of handler holds it
  CWnd* w = nullptr;
  if (dynamic_cast<platform::ButtonControl*>(hwnd)) w = new CButton;
  else if (dynamic_cast<platform::EditControl*>(hwnd)) w = new CEdit;
  else if (dynamic_cast<platform::ComboBoxControl*>(hwnd)) w = new CComboBox;
  else if (dynamic_cast<platform::ListBoxControl*>(hwnd)) w = new CListBox;
  else if (dynamic_cast<platform::ScrollBarControl*>(hwnd)) w = new CScrollBar;
  else if (dynamic_cast<platform::StaticControl*>(hwnd)) w = new CStatic;
  else w = new CWnd;
  w->temporary_ = true;
  w->Attach(hwnd);
  return w;
}

// Refuses a window that is gone, a second window for this object, and a window held by any handler
// other than a FromHandle wrapper. made_ stays false, so the destructor lets an attached window
// live.
BOOL CWnd::Attach(HWND hwnd) {
  if (!WindowSystem::IsLive(hwnd) || m_hWnd) return FALSE;
  if (WindowHandler* h = hwnd->Handler()) {
    CWnd* other = dynamic_cast<CWnd*>(h);
    if (!other || !other->temporary_) return FALSE;
    // A lasting wrapper gives way to the object that takes the window over.
    other->m_hWnd = nullptr;
    hwnd->SetHandler(nullptr);
    // The wrapper's m_hWnd is null by now, so its destructor leaves the window alone.
    delete other;
  }
  m_hWnd = hwnd;
  hwnd->SetHandler(this);
  return TRUE;
}

// The window is not destroyed. Its handler is cleared only if it is still this object, so a
// handler set since then stays in place.
HWND CWnd::Detach() {
  HWND w = m_hWnd;
  if (w && WindowSystem::IsLive(w) && w->Handler() == this) w->SetHandler(nullptr);
  m_hWnd = nullptr;
  made_ = false;
  return w;
}

BOOL CWnd::SubclassWindow(HWND hwnd) { return Attach(hwnd); }

// The parent's window must exist already, since the control is looked up in it by id.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

// Only takes over the storage: neither m_hWnd nor the handler is set here. The destructor destroys
// the window through own_.
void CWnd::Own(std::unique_ptr<Window> window) { own_ = std::move(window); }

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParams) {
  return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

// Tries the name as a control first, then as a registered class, and falls back to a plain window
// for an unknown name. The object can hold one window at a time, and a child needs a parent that
// has its window. On failure the object is back without a window and may try again.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParams) {
  if (m_hWnd) return FALSE;
  const std::string cls = className ? className : "";
  Window* parentWindow = parent ? parent->m_hWnd : nullptr;
  if ((style & WS_CHILD) && !parentWindow) return FALSE;
  std::unique_ptr<Window> owned;
  Window* w = platform::MakeControl(cls);
  // Without this style a window gets no WM_LBUTTONDBLCLK. Controls keep it; a registered class
  // replaces it below with its own style, even when that is 0.
  DWORD classStyle = CS_DBLCLKS;
  if (!w) {
    // A registered class has the cursor it was given (none: the program sets it on every
    // WM_SETCURSOR); a plain window has the arrow.
    auto it = Classes().find(cls);
    const bool registered = it != Classes().end();
    const WindowClass wc = registered ? it->second : WindowClass{CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), COLOR_WINDOW + 1};
    auto cw = std::make_unique<ClassWindow>(wc.background);
    cw->SetClassCursor(wc.cursor);
    classStyle = wc.style;
    w = cw.get();
    owned = std::move(cw);
  }
  w->SetId(static_cast<int>(id));
  w->SetExStyle(exStyle);
  w->SetClassName(cls);
  // The object must be in place before Create: the messages sent during creation, WM_CREATE among
  // them, go through the handler, and Default needs m_hWnd to pass them on.
  m_hWnd = w;
  w->SetHandler(this);
  made_ = true;
  if (owned) own_ = std::move(owned);
  // A window without WS_CHILD is created with no parent, even when the caller gave one.
  const bool ok = w->Create((style & WS_CHILD) ? parentWindow : nullptr, rect, style, windowName ? windowName : "",
                            classStyle, createParams);
  if (!ok) {
    if (!own_ && !w->IsCreated()) delete w;  // a control that never became a window
    own_.reset();
    m_hWnd = nullptr;
    made_ = false;
    return FALSE;
  }
  return TRUE;
}

// No member is touched after Destroy, because a FromHandle wrapper deletes itself when its window
// goes.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd || !WindowSystem::IsLive(m_hWnd)) return FALSE;
  m_hWnd->Destroy();
  return TRUE;
}

// Handlers may send further messages to the same window, which come in here again. Saving and
// restoring current_ lets the outer handler still call Default with its own message afterwards.
LRESULT CWnd::HandleMessage(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  (void)window;
  const Current saved = current_;
  current_ = Current{msg, wParam, lParam};
  const LRESULT r = WindowProc(msg, wParam, lParam);
  current_ = saved;
  return r;
}

bool CWnd::FilterMessage(Window& window, MSG& msg) {
  (void)window;
  return PreTranslateMessage(&msg) != FALSE;
}

// The members are cleared before PostNcDestroy, which may delete this object, so nothing may
// follow that call.
void CWnd::WindowGone(Window* window) {
  (void)window;
  m_hWnd = nullptr;
  made_ = false;
  PostNcDestroy();
}

// Any other object survives its window here and can be given a new one with CreateEx.
void CWnd::PostNcDestroy() {
  // A lasting wrapper that FromHandle made ends with its window.
  if (temporary_) delete this;
}

// Passes on the message as it arrived, whatever the handler did with its own parameters; to pass
// changed values, call DefWindowProc instead. Answers 0 when the handler has already destroyed the
// window.
LRESULT CWnd::Default() {
  if (!m_hWnd || !WindowSystem::IsLive(m_hWnd)) return 0;
  return m_hWnd->CallWindowProc(current_.msg, current_.wParam, current_.lParam);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd || !WindowSystem::IsLive(m_hWnd)) return 0;
  return m_hWnd->CallWindowProc(msg, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

// An override should hand the messages it does not treat to this version, or the On... methods
// stop being called. Messages not listed go straight to Default.
LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(reinterpret_cast<platform::CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_SIZE:
      // The new client size is packed in lParam: 0x00C80140 gives width 320 and height 200.
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
      return 0;
    case WM_KEYDOWN:
      // The low half of lParam is the repeat count and the high half the flags: 0x001E0001 gives 1
      // and 0x1E. The cast to DWORD before the shift keeps a set top bit from spreading as a sign.
      OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>(static_cast<DWORD>(lParam) >> 16));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>(static_cast<DWORD>(lParam) >> 16));
      return 0;
    case WM_SETFOCUS:
      // The window losing the focus comes as an object, which is null when that window is gone or
      // has a handler that is not a CWnd.
      OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The position has only 16 bits here, so one above 65535 arrives cut off: 65537 becomes 1.
      const UINT code = LOWORD(static_cast<DWORD>(wParam)), pos = HIWORD(static_cast<DWORD>(wParam));
      CWnd* bar = FromHandle(reinterpret_cast<HWND>(lParam));
      if (msg == WM_HSCROLL) OnHScroll(code, pos, bar);
      else OnVScroll(code, pos, bar);
      return 0;
    }
    case WM_DRAWITEM:
      OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
      // OnCtlColor receives the message number itself as its third argument. A brush it answers is
      // used after the handler returns, so it has to outlive the call; null leaves the colours to
      // the default.
      if (HBRUSH b = OnCtlColor(reinterpret_cast<HDC>(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), msg))
        return reinterpret_cast<LRESULT>(b);
      return Default();
    }
    case WM_GETDLGCODE:
      return OnGetDlgCode();
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<DWORD>(lParam)),
                         HIWORD(static_cast<DWORD>(lParam)));
    case WM_QUERYNEWPALETTE:
      return OnQueryNewPalette();
    case WM_PALETTECHANGED:
      OnPaletteChanged(FromHandle(reinterpret_cast<HWND>(wParam)));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_CAPTURECHANGED:
      // Unlike the focus messages, this one carries the other window in lParam.
      OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
      return 0;
    case WM_ENABLE:
      OnEnable(static_cast<BOOL>(wParam));
      return 0;
    case WM_COMMAND:
      // TRUE from OnCommand ends the command here; FALSE lets the window's own procedure have it.
      if (OnCommand(wParam, lParam)) return 0;
      return Default();
    default:
      return Default();
  }
}

// The base handlers from here on ignore their parameters, because Default works from current_.
// They are meant to be called only while their own message is being handled; at another time
// Default would pass on whatever current_ holds.
int CWnd::OnCreate(platform::CREATESTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*) { Default(); }
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT*) { Default(); }
// Answers null rather than calling Default, since WindowProc does that itself when it gets no
// brush.
HBRUSH CWnd::OnCtlColor(HDC, CWnd*, UINT) { return nullptr; }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
// An override that does not call this version keeps the window open.
void CWnd::OnClose() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }

// A failed field throws out of DoDataExchange, so the fields before it have been transferred and
// those after it have not. Other exceptions pass through to the caller.
BOOL CWnd::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetDlgItemText(int id, const std::string& text) { ::SetDlgItemText(m_hWnd, id, text.c_str()); }

// The buffer has one byte more than the text for the closing zero: for Bob the length is 3 and the
// buffer 4. A missing control gives an empty string and 0.
int CWnd::GetDlgItemText(int id, std::string& out) const {
  HWND c = ::GetDlgItem(m_hWnd, id);
  out.clear();
  if (!c) return 0;
  const int n = static_cast<int>(c->Send(WM_GETTEXTLENGTH));
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  const int got = ::GetWindowText(c, buf.data(), n + 1);
  out.assign(buf.data(), static_cast<std::size_t>(std::max(got, 0)));
  return static_cast<int>(out.size());
}

std::string CWnd::GetDlgItemText(int id) const {
  std::string s;
  GetDlgItemText(id, s);
  return s;
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }

// Tries every id from first to last, both included, so the group's ids should lie together. Any
// non-zero state counts as checked, and 0 means none is.
int CWnd::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id) {
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  }
  return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, id, msg, wParam, lParam);
}
// Without a window the answer is 0, which looks the same as a message that answered 0.
LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? m_hWnd->Send(msg, wParam, lParam) : 0;
}
BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const { return ::PostMessage(m_hWnd, msg, wParam, lParam); }
void CWnd::SetWindowText(const std::string& text) { ::SetWindowText(m_hWnd, text.c_str()); }

// A negative length is taken as 0 for the buffer, which so has at least one byte.
int CWnd::GetWindowText(std::string& out) const {
  out.clear();
  if (!m_hWnd) return 0;
  const int n = static_cast<int>(m_hWnd->Send(WM_GETTEXTLENGTH));
  std::vector<char> buf(static_cast<std::size_t>(std::max(n, 0)) + 1);
  const int got = ::GetWindowText(m_hWnd, buf.data(), n + 1);
  out.assign(buf.data(), static_cast<std::size_t>(std::max(got, 0)));
  return static_cast<int>(out.size());
}

std::string CWnd::GetWindowText() const {
  std::string s;
  GetWindowText(s);
  return s;
}

int CWnd::GetWindowTextLength() const { return m_hWnd ? static_cast<int>(m_hWnd->Send(WM_GETTEXTLENGTH)) : 0; }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return m_hWnd && (m_hWnd->Style() & WS_MINIMIZE) ? TRUE : FALSE; }

// Answers the object of the window that had the focus before, or null.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
void CWnd::GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }

// Both corners are moved by the same offset, so the size stays: with the client origin at 100,50
// the rectangle 110,60,210,160 becomes 10,10,110,110.
void CWnd::ScreenToClient(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }

void CWnd::ClientToScreen(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
// Right and bottom lie just outside the rectangle, so 10,20,110,70 is 100 wide and 50 high.
void CWnd::MoveWindow(const RECT& r, BOOL repaint) { MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint); }

// A null insertAfter means the top of the order, not the present place; SWP_NOZORDER keeps the
// place.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}

// Centres over the given window, else over a child's parent or a dialog's owner, and over the
// screen when there is none or it is hidden. Over a window from x 200 to 600, one 300 wide goes to
// 200 + (400 - 300) / 2 = 250.
void CWnd::CenterWindow(CWnd* over) {
  if (!m_hWnd) return;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  Window* ref = over ? over->m_hWnd : nullptr;
  if (!ref) {
    if (m_hWnd->Style() & WS_CHILD) {
      ref = m_hWnd->Parent();
    } else if (auto* d = platform::DialogWindow::From(m_hWnd)) {
      ref = d->Owner();
    }
  }
  if (ref && ref->IsVisible()) area = ref->ScreenRect();
  const RECT w = m_hWnd->ScreenRect();
  const int width = w.right - w.left, height = w.bottom - w.top;
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  // Keeps a top-level window on the screen: at a screen width of 640, one 300 wide gets an x from
  // 0 to 340. The inner max keeps the upper bound from falling below 0, which std::clamp does not
  // allow, so a window larger than the screen starts at 0.
  if (!(m_hWnd->Style() & WS_CHILD)) {
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
  }
  POINT at{x, y};
  // The place was worked out in screen coordinates, but a child is moved in those of its parent's
  // client area.
  if (Window* p = m_hWnd->Parent(); p && (m_hWnd->Style() & WS_CHILD)) at = p->ScreenToClient(at);
  m_hWnd->Move(RECT{at.x, at.y, at.x + width, at.y + height});
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* r, BOOL erase) { ::InvalidateRect(m_hWnd, r, erase); }
void CWnd::ValidateRect(const RECT* r) { ::ValidateRect(m_hWnd, r); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
CWnd* CWnd::GetParent() const { return m_hWnd ? FromHandle(m_hWnd->Parent()) : nullptr; }
CWnd* CWnd::GetTopLevelParent() const { return m_hWnd ? FromHandle(m_hWnd->TopLevel()) : nullptr; }
DWORD CWnd::GetStyle() const { return m_hWnd ? m_hWnd->Style() : 0; }
DWORD CWnd::GetExStyle() const { return m_hWnd ? m_hWnd->ExStyle() : 0; }

// Bits are removed before others are added, so a bit named in both ends up set. FALSE also means
// that nothing changed. swpFlags only decides, by being non-zero, whether the window is repainted.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  if (!m_hWnd) return FALSE;
  const DWORD before = m_hWnd->Style();
  const DWORD after = (before & ~remove) | add;
  if (after == before) return FALSE;
  m_hWnd->SetStyleBits(after);
  if (swpFlags) m_hWnd->Invalidate(nullptr, true);
  return TRUE;
}

HDC CWnd::GetDC() { return ::GetDC(m_hWnd); }
int CWnd::ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
// With a null proc the timer arrives as WM_TIMER and so reaches OnTimer.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

// An empty caption stands for the application's title, which the CWinApp constructor sets.
int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption.empty() ? platform::MessageBoxTitle() : caption, type);
}

// The data come before the command here, the reverse of the platform function's order.
void CWnd::WinHelp(DWORD data, UINT command) { ::WinHelp(m_hWnd, platform::HelpFilePath().c_str(), command, data); }

// Only the pointer is kept, so the icon must outlive its use here. It may be set before the window
// exists; with a window, the frame is redrawn to show it.
void CWnd::SetIcon(const platform::IconImage* icon, BOOL big) {
  icons_[big ? 1 : 0] = icon;
  if (m_hWnd) m_hWnd->InvalidateFrame();
}

const platform::IconImage* CWnd::GetIcon(BOOL big) const { return icons_[big ? 1 : 0]; }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::IsChild(const CWnd* w) const { return w && ::IsChild(m_hWnd, w->m_hWnd); }
