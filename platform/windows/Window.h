// Windows as typed C++ objects: rectangles on the 640 by 480 logical screen, in a tree of
// parents and children, each with a virtual message handler. A window's client area is its
// whole rectangle unless it has a frame (SetFrame): then the frame's border and caption lie
// around the client area, painted on WM_NCPAINT and hit-tested with WM_NCHITTEST.
//
// Derive from Window, override WindowProc and pass what it does not handle to DefWindowProc.
// A window is made with Create and ends with Destroy (or its destructor).
#pragma once
#include "platform/windows/Messages.h"
#include "platform/gdi/RectList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class MessageQueue;
class Cursor;
class Window;

// What sees a window's messages before the window itself: the class library's window objects
// attach themselves to the windows they stand for (subclassing). The handler passes what it
// does not handle on with Window::CallWindowProc.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual LRESULT HandleMessage(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // A key or mouse message for a window inside this one's top-level window, before it is
  // dispatched; true: taken (dialog navigation, PreTranslateMessage).
  virtual bool FilterMessage(Window& window, MSG& msg) {
    (void)window;
    (void)msg;
    return false;
  }
  // The window is gone (after WM_NCDESTROY and its PostNcDestroy, so it may already be
  // deleted: the pointer is only a name); the handler lets go of it.
  virtual void WindowGone(Window* window) { (void)window; }
};

// What WM_CREATE carries in lParam.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0, cx = 0, y = 0, x = 0;
  DWORD style = 0;
  const char* lpszName = nullptr;
  // The window's class and extended style (the class library's PreCreateWindow sets them).
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window: a child of `parent` (rect in its client coordinates) or a top-level
  // window (parent null, rect on the screen). Sends WM_CREATE (returning -1 refuses), then
  // WM_SIZE and WM_MOVE, and shows it when the style has WS_VISIBLE.
  bool Create(Window* parent, const RECT& rect, DWORD style, const std::string& title = {},
              DWORD classStyle = 0, void* createParams = nullptr);
  // Sends WM_DESTROY to the window and then to its children, forgets its messages and timers,
  // then calls PostNcDestroy (which may delete the object).
  void Destroy();
  bool IsCreated() const { return created_; }

  // The message handler. The base passes everything to DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The window's own handler, below any attached handler.
  LRESULT CallWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) { return WindowProc(msg, wParam, lParam); }
  // Attaches the handler that sees every message first (null: none); answers the one before.
  WindowHandler* SetHandler(WindowHandler* handler);
  WindowHandler* Handler() const { return handler_; }
  // Asked for key and mouse messages of the windows inside this top-level window before they
  // are dispatched (the handler first); true: taken.
  virtual bool FilterMessage(MSG& msg);
  // Default handling: WM_PAINT validates, WM_CLOSE destroys, WM_ACTIVATE sets the focus,
  // WM_GETTEXT copies the title, WM_NCHITTEST answers HTCLIENT.
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Called after the last message; the class library's windows delete themselves here.
  virtual void PostNcDestroy() {}

  // Tree.
  Window* Parent() const { return parent_; }
  Window* TopLevel();  // this window or its top-level ancestor
  const std::vector<Window*>& Children() const { return children_; }  // back to front
  bool IsChildOf(const Window* ancestor) const;  // true for descendants (not for itself)
  MessageQueue* Queue() const { return queue_; }

  DWORD Style() const { return style_; }
  // Changes the style bits other than WS_VISIBLE and WS_DISABLED (which ShowWindow and
  // EnableWindow own), as SetWindowLong with GWL_STYLE does.
  void SetStyleBits(DWORD style) { style_ = (style & ~(WS_VISIBLE | WS_DISABLED)) | (style_ & (WS_VISIBLE | WS_DISABLED)); }
  DWORD ExStyle() const { return exStyle_; }
  void SetExStyle(DWORD exStyle) { exStyle_ = exStyle; }
  DWORD ClassStyle() const { return classStyle_; }
  void SetClassStyle(DWORD s) { classStyle_ = s; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }
  // The name of the window's class ("Button", "Edit", a registered class...); empty for a
  // window made directly from C++ without one.
  const std::string& ClassName() const { return className_; }
  void SetClassName(const std::string& name) { className_ = name; }
  int Id() const { return id_; }
  std::uint64_t Serial() const { return serial_; }  // creation order
  void SetId(int id) { id_ = id; }

  // Geometry. WindowRect is in the parent's client coordinates (screen for top-level ones).
  RECT WindowRect() const { return rect_; }
  RECT ClientRect() const;
  POINT ClientOriginOnScreen() const;
  POINT WindowOriginOnScreen() const;
  RECT ScreenRect() const;        // the whole window, frame included
  RECT ClientScreenRect() const;  // the client area
  POINT ClientToScreen(POINT p) const;
  POINT ScreenToClient(POINT p) const;
  void Move(const RECT& rect, bool repaint = true);

  // Visibility and state.
  bool Show(int cmd);           // ShowWindow; answers whether it was visible before
  bool IsVisibleFlag() const { return (style_ & WS_VISIBLE) != 0; }
  bool IsVisible() const;       // this and every ancestor shown
  bool Enable(bool enable);     // answers whether it was disabled before
  bool IsEnabled() const { return (style_ & WS_DISABLED) == 0; }

  // The part of the client area that nothing covers: the window's rectangle cut by its
  // ancestors, less the windows in front of it (and its children with WS_CLIPCHILDREN), in
  // screen coordinates. Device contexts on the window clip to it.
  RectList VisibleScreenArea() const;
  // The same for the whole window, frame included (GetWindowDC).
  RectList VisibleWindowArea() const;

  // The frame: how far the client area lies inside the window on each side (all 0: none).
  void SetFrame(const RECT& insets);
  const RECT& Frame() const { return frame_; }
  bool HasFrame() const { return frame_.left || frame_.top || frame_.right || frame_.bottom; }
  // The frame is to be painted again (WM_NCPAINT before the next WM_PAINT).
  void InvalidateFrame() { if (HasFrame()) ncDirty_ = true; }
  bool FrameNeedsPaint() const { return ncDirty_ && HasFrame(); }
  // Sends WM_NCPAINT when the frame needs it.
  void PaintFrameIfNeeded();

  // The cursor of the window's class, set on WM_SETCURSOR by the default handling (null: the
  // program sets the cursor itself).
  void SetClassCursor(const Cursor* cursor) { classCursor_ = cursor; }
  const Cursor* ClassCursor() const { return classCursor_; }

  // Painting. Rectangles in client coordinates; null means the whole client area.
  void Invalidate(const RECT* rect, bool erase = false);
  void Validate(const RECT* rect);
  const RectList& UpdateRegion() const { return update_; }
  bool NeedsErase() const { return erase_; }
  void Update();  // sends WM_PAINT now when the update region is not empty

  // Z order among siblings (or top-level windows).
  void BringToTop();
  void SendToBottom();
  void PlaceBehind(Window* sibling);  // just below `sibling` (null: at the top)

  // Sends a message to this window's handler (on this thread) with a guard against the window
  // ending during the call.
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

 private:
  friend class WindowSystem;
  friend struct PaintAccess;

  void ClearUpdate() { update_.Clear(); erase_ = false; }
  // A screen area this window shows again: the frame where the area meets it, and the client
  // area under it to erase and paint. With its children: the same for each visible one.
  void Expose(const RectList& screenArea);
  void ExposeWithChildren(const RectList& screenArea);

  bool created_ = false;
  bool destroying_ = false;
  Window* parent_ = nullptr;
  std::vector<Window*> children_;
  MessageQueue* queue_ = nullptr;
  DWORD style_ = 0;
  DWORD classStyle_ = 0;
  DWORD exStyle_ = 0;
  std::string title_;
  std::string className_;
  int id_ = 0;
  std::uint64_t serial_ = 0;
  RECT rect_{};
  RECT frame_{};
  RectList update_;
  bool erase_ = false;
  bool ncDirty_ = false;
  WindowHandler* handler_ = nullptr;
  const Cursor* classCursor_ = nullptr;
};

// The windows of the program and the state shared between them: the top-level z order,
// activation, focus and capture. One per process; the UI lives on one thread.
class WindowSystem {
 public:
  static bool IsLive(const Window* w);
  // Top-level windows back to front.
  static const std::vector<Window*>& TopLevels();
  // The deepest visible window under a screen point (disabled ones included), or null.
  static Window* FromPoint(POINT screen);

  static Window* Active();
  static Window* SetActive(Window* w);  // top-level windows only; null deactivates
  static Window* Focus();
  static Window* SetFocus(Window* w);
  static Window* Capture();
  static Window* SetCapture(Window* w);
  static bool ReleaseCapture();

  // The program as a whole gaining or losing the user (the backend's focus): WM_ACTIVATEAPP
  // to every top-level window and WM_ACTIVATE to the active one.
  static void SetAppActive(bool active);
  static bool IsAppActive();

  // The first visible window of this queue's thread (parents before children) with an update
  // region, limited to `filter` when not null.
  static Window* FindPaintable(MessageQueue& queue, Window* filter);
  // Every window with an update region loses it (tests).
  static void ValidateAll();

  // The window over the screen area is gone: what it uncovered of the others (frames and client
  // areas) is to be painted again, their backgrounds erased first.
  static void InvalidateScreenArea(const RectList& screenArea, const Window* except);
};

}  // namespace platform

// The Windows calls on windows.
BOOL IsWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // on the screen
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
HWND WindowFromPoint(POINT screen);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);

// Walking the tree. Children and top-level windows are listed front to back: GW_CHILD is the
// front-most child, GW_HWNDNEXT the window below.
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
               GW_CHILD = 5;
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);  // null: the front-most top-level window
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND parent, int id);  // the first child (front to back) with this id
int GetDlgCtrlID(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* out, int size);
int GetWindowTextLength(HWND hwnd);
// The first top-level window, front to back, whose class (when `className` is not null) and
// title (when `title` is not null) are exactly these; null when none is.
HWND FindWindow(const char* className, const char* title);
inline HWND FindWindowA(const char* className, const char* title) { return FindWindow(className, title); }
// Copies the window's class name, cut to size - 1 characters, and answers its length.
int GetClassName(HWND hwnd, char* out, int size);

// SetWindowPos: place, size, z order and showing in one call.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
               SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
               SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
