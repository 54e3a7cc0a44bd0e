/*
 * Keeps the program's window tree and gives it Win32 behaviour. One shared Desktop record holds
 * the top-level list and the active, focus and capture pointers; children hang on their parent,
 * and both kinds of list run back to front. Changes of place, order or visibility become
 * per-window update regions, and a finder given to the message queue picks the next window to
 * paint. Send runs handlers at once, inside the caller, and they may destroy windows, so liveness
 * is tested again after many sends. The C-style calls at the end check the handle and forward
 * here.
 */
#include "platform/windows/Window.h"

#include "platform/backend/Backend.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Screen.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace platform {
namespace {

// liveMutex guards live alone; the top-level list and the pointers are read and written without
// it. The record owns no window: Destroy takes a window out of it.
struct Desktop {
  std::mutex liveMutex;  // IsLive is asked from posting threads
  std::unordered_set<const Window*> live;
  std::vector<Window*> topLevels;  // back to front
  Window* active = nullptr;
  Window* lastActive = nullptr;  // the window to activate again when the program comes back
  Window* focus = nullptr;
  Window* capture = nullptr;
  bool appActive = true;
};

// Built on first use, so a window created during static initialisation already finds it.
Desktop& D() {
  static Desktop d;
  return d;
}

// Every top-level window hears that a window changed the system palette (not again while
// they answer it).
void BroadcastPaletteChanged(Window* changer) {
  static bool sending = false;
  if (sending) return;
  sending = true;
  // A copy, because a handler may create, destroy or reorder windows while the loop runs; IsLive
  // then skips those that have gone.
  const std::vector<Window*> tops = WindowSystem::TopLevels();
  for (Window* w : tops) {
    if (WindowSystem::IsLive(w)) w->Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changer), 0);
  }
  sending = false;
}

// Only the active window's family realises palettes in the foreground (a window of another
// top-level window, the frame under a modal dialog, realises in the background).
bool MayRealizeInForeground(Window* window) {
  Window* active = WindowSystem::Active();
  // With no active window, or when either one is no longer live, there is no family to compare and
  // the answer is yes.
  if (active == nullptr || window == nullptr || !WindowSystem::IsLive(window) || !WindowSystem::IsLive(active)) return true;
  return window->TopLevel() == active->TopLevel();
}

void RegisterPaintFinder() {
  static std::once_flag once;
  // Each Create comes through here, but the hooks are installed just once, even if several threads
  // create their first windows together.
  std::call_once(once, [] {
    MessageQueue::SetPaintFinder(
        [](MessageQueue& q, HWND filter) -> HWND { return WindowSystem::FindPaintable(q, filter); });
    SetPaletteChangedHook(&BroadcastPaletteChanged);
    SetForegroundPaletteCheck(&MayRealizeInForeground);
  });
}

// Depth first, a parent before its children and the children back to front, so what lies behind is
// painted before what covers it. A hidden window ends the search of its whole subtree. One that
// belongs to another queue is passed over, yet its children are still looked at. The filter
// matches that window alone, not its descendants.
Window* FindPaintableIn(Window* w, MessageQueue& q, Window* filter) {
  if (!w->IsVisibleFlag()) return nullptr;
  if (w->Queue() == &q && (!w->UpdateRegion().IsEmpty() || w->FrameNeedsPaint()) &&
      (filter == nullptr || filter == w))
    return w;
  for (Window* c : w->Children()) {
    if (Window* f = FindPaintableIn(c, q, filter)) return f;
  }
  return nullptr;
}

// Children are tried front-most first and can be hit only through the client area of their parent;
// where no child takes the point, the window itself does.
Window* FromPointIn(Window* w, POINT screen) {
  if (!w->IsVisibleFlag() || !RectContains(w->ScreenRect(), screen)) return nullptr;
  if (!RectContains(w->ClientScreenRect(), screen)) return w;  // on its frame
  const auto& kids = w->Children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (Window* f = FromPointIn(*it, screen)) return f;
  }
  return w;
}

// The siblings in front of `w` in its own list.
std::vector<Window*> InFrontOf(const Window* w) {
  // The list runs back to front, so the windows after w cover it: in {A, B, C}, B gets {C}. The
  // result is a copy, empty when w is not linked.
  const std::vector<Window*>& list = w->Parent() ? w->Parent()->Children() : D().topLevels;
  auto it = std::find(list.begin(), list.end(), w);
  if (it == list.end()) return {};
  return std::vector<Window*>(it + 1, list.end());
}

}  // namespace

// ----- Window -----------------------------------------------------------------------------

Window::Window() = default;

Window::~Window() {
  // From a destructor, virtual calls made by Destroy resolve to Window's own versions, not to
  // those of a derived class. A derived window that needs its own handling at the end has to be
  // destroyed before it gets here.
  if (created_) Destroy();
}

// Links the window first and then sends WM_CREATE, WM_SIZE and WM_MOVE, so handlers already find
// it in the tree. Returns false for a window already created, a dead parent, a WM_CREATE answer of
// -1, or a window destroyed by one of its own handlers on the way.
bool Window::Create(Window* parent, const RECT& rect, DWORD style, const std::string& title,
                    DWORD classStyle, void* createParams) {
  if (created_) return false;
  if (parent && !WindowSystem::IsLive(parent)) return false;
  RegisterPaintFinder();
  MessageQueue& q = MessageQueue::Current();
  if (MessageQueue::InputQueue() == nullptr) MessageQueue::SetInputQueue(&q);
  queue_ = &q;
  parent_ = parent;
  // The visible bit is held back until Show at the end. Were it set now, Show would take the
  // window for one already shown and skip WM_SHOWWINDOW and the first invalidation. The
  // CREATESTRUCT still carries the style as asked.
  style_ = style & ~WS_VISIBLE;
  classStyle_ = classStyle;
  title_ = title;
  rect_ = rect;
  static std::uint64_t serials = 0;
  serial_ = ++serials;
  created_ = true;
  {
    std::lock_guard lock(D().liveMutex);
    // Must come before WM_CREATE: Send drops messages to a window that is not in this set.
    D().live.insert(this);
  }
  if (parent) {
    parent->children_.push_back(this);
  } else {
    // The end of the list is the front, so a new window starts on top of its siblings.
    D().topLevels.push_back(this);
  }
  CREATESTRUCT cs;
  cs.lpCreateParams = createParams;
  cs.hwndParent = parent;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = style;
  // Points into the window's own string, as does the class name below; a handler that wants the
  // text later has to copy it.
  cs.lpszName = title_.c_str();
  cs.lpszClass = className_.c_str();
  cs.dwExStyle = exStyle_;
  if (Send(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    Destroy();
    return false;
  }
  if (!created_) return false;
  // Taken from rect_ and not from the argument, since the WM_CREATE handler may have moved or
  // resized the window.
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect_.right - rect_.left, rect_.bottom - rect_.top));
  if (!created_) return false;
  Send(WM_MOVE, 0, MAKELPARAM(rect_.left, rect_.top));
  if (!created_) return false;
  if (style & WS_VISIBLE) Show(SW_SHOW);
  return created_;
}

// Tears down in a fixed order: hide, WM_DESTROY, the children, WM_NCDESTROY, unlinking,
// PostNcDestroy, and last the handler's WindowGone. Hiding needs the window still linked, to work
// out what it uncovers, and the messages need it still live. destroying_ turns a nested call from
// one of the handlers into a no-op.
void Window::Destroy() {
  if (!created_ || destroying_) return;
  destroying_ = true;
  if (IsVisibleFlag()) Show(SW_HIDE);
  Desktop& d = D();
  // Hiding has released the capture already if the window was visible; this covers one that held
  // it while hidden.
  if (d.capture == this || (d.capture && d.capture->IsChildOf(this))) WindowSystem::ReleaseCapture();
  Send(WM_DESTROY);
  // Children after the parent's WM_DESTROY, front to back.
  while (!children_.empty()) {
    Window* c = children_.back();
    c->Destroy();
    // A child that was not unlinked (it refused by being mid-destruction) must not loop us.
    if (!children_.empty() && children_.back() == c) children_.pop_back();
  }
  if (d.focus == this) d.focus = nullptr;
  if (d.lastActive == this) d.lastActive = nullptr;
  if (d.active == this) {
    // Cleared before the search, so that SetActive finds no old window and sends this one no
    // WA_INACTIVE.
    d.active = nullptr;
    // Hand activation to the front-most other visible top-level window.
    for (auto it = d.topLevels.rbegin(); it != d.topLevels.rend(); ++it) {
      if (*it != this && (*it)->IsVisibleFlag() && (*it)->IsEnabled()) {
        WindowSystem::SetActive(*it);
        // SetActive may reorder topLevels, which makes the iterator invalid, so the loop has to
        // end here.
        break;
      }
    }
  }
  Send(WM_NCDESTROY);
  // The handler hears of the end last, after the window's own PostNcDestroy (which may end the
  // window object): it may end itself and what it owns, this window included.
  WindowHandler* handler = handler_;
  // The local copy above is needed because no member may be read after PostNcDestroy; the pointer
  // given to WindowGone serves as an identity, as the object may be gone.
  handler_ = nullptr;
  if (queue_) queue_->ForgetWindow(this);
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(d.topLevels, this);
  }
  {
    std::lock_guard lock(d.liveMutex);
    // From here on Send ignores the window, which is why WM_NCDESTROY went out earlier.
    d.live.erase(this);
  }
  parent_ = nullptr;
  // With both flags down the same object can go through Create again.
  created_ = false;
  destroying_ = false;
  update_.Clear();
  PostNcDestroy();
  if (handler) handler->WindowGone(this);
}

// Runs the handler directly and returns its answer. A handler stands in for WindowProc, which is
// not called from here while one is set. A dead window gives 0, which callers can't tell from a
// handler's 0.
LRESULT Window::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!WindowSystem::IsLive(this)) return 0;
  if (handler_) return handler_->HandleMessage(*this, msg, wParam, lParam);
  return WindowProc(msg, wParam, lParam);
}

// Returns the previous handler, so that the caller can pass messages on to it or put it back.
WindowHandler* Window::SetHandler(WindowHandler* handler) {
  WindowHandler* old = handler_;
  handler_ = handler;
  return old;
}

bool Window::FilterMessage(MSG& msg) {
  if (handler_ && handler_->FilterMessage(*this, msg)) return true;
  return false;
}

// Starts at 0,0 and is clamped at zero size. With insets of 4 left and right, a width of 200 gives
// 192, while a width of 6 would give -2 and becomes 0.
RECT Window::ClientRect() const {
  const int w = (rect_.right - rect_.left) - frame_.left - frame_.right;
  const int h = (rect_.bottom - rect_.top) - frame_.top - frame_.bottom;
  return RECT{0, 0, std::max(w, 0), std::max(h, 0)};
}

// Negative insets count as 0. New insets shift the client area inside the window, so all of it is
// painted again, children included.
void Window::SetFrame(const RECT& insets) {
  const RECT n{std::max<LONG>(insets.left, 0), std::max<LONG>(insets.top, 0), std::max<LONG>(insets.right, 0),
               std::max<LONG>(insets.bottom, 0)};
  if (n == frame_) return;
  frame_ = n;
  ncDirty_ = HasFrame();
  if (created_ && IsVisible()) Invalidate(nullptr, true);
}

void Window::PaintFrameIfNeeded() {
  if (!FrameNeedsPaint() || !IsVisible()) return;
  // Cleared before the message, so that a request for the frame made while it is being painted is
  // not lost.
  ncDirty_ = false;
  Send(WM_NCPAINT, 1, 0);
}

LRESULT Window::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(msg, wParam, lParam);
}

LRESULT Window::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      PaintFrameIfNeeded();
      // The paint finder returns a window as long as its region or frame flag is set; without
      // this, an unhandled WM_PAINT would come back without end.
      Validate(nullptr);
      return 0;
    case WM_NCPAINT:
      return 0;
    // The default handling of the parent passes the message up in turn, so outer windows get the
    // first say.
    case WM_SETCURSOR:
      // The parent may set the cursor for its children; else the class cursor, when there is one.
      if (parent_ && parent_->Send(WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (classCursor_ && LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT) {
        ::SetCursor(classCursor_);
        return TRUE;
      }
      return FALSE;
    case WM_ERASEBKGND:
      return 0;
    case WM_CLOSE:
      Destroy();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE) {
        // Focus that is already on this window or inside it stays where it is; otherwise the
        // window takes it itself.
        Window* f = WindowSystem::Focus();
        if (f != this && !(f && f->IsChildOf(this))) WindowSystem::SetFocus(this);
      }
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(title_.size());
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      // wParam counts the terminator. A title of 5 characters with a buffer of 4 copies min(5, 3)
      // = 3, ends it with a zero and returns 3.
      const size_t n = std::min<size_t>(title_.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), title_.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_SETTEXT:
      title_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // The main window's text is the title of the display's window.
      if (parent_ == nullptr && Input::MainWindow() == this) {
        if (Display* d = TheScreen().AttachedDisplay()) d->SetTitle(title_.empty() ? "nebrix" : title_);
      }
      return TRUE;
    case WM_NCHITTEST: {
      // Without a frame the point is not looked at: even one outside the window answers HTCLIENT.
      // With a frame, lParam is read as screen coordinates.
      if (!HasFrame()) return HTCLIENT;
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (RectContains(ClientScreenRect(), p)) return HTCLIENT;
      return RectContains(ScreenRect(), p) ? HTBORDER : HTNOWHERE;
    }
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}

Window* Window::TopLevel() {
  Window* w = this;
  while (w->parent_) w = w->parent_;
  return w;
}

// A window is not its own child, so callers that mean the whole subtree also compare with the
// window itself. A null ancestor gives false.
bool Window::IsChildOf(const Window* ancestor) const {
  for (const Window* p = parent_; p; p = p->parent_) {
    if (p == ancestor) return true;
  }
  return false;
}

POINT Window::ClientOriginOnScreen() const {
  const POINT o = WindowOriginOnScreen();
  return POINT{o.x + frame_.left, o.y + frame_.top};
}

// rect_ lies in the client coordinates of the parent, so each ancestor adds its position and its
// frame. A child at 10,20 in a top-level window at 100,50 with insets of 4 left and 24 top is at
// 10+100+4 = 114, 20+50+24 = 94.
POINT Window::WindowOriginOnScreen() const {
  POINT p{rect_.left, rect_.top};
  for (const Window* a = parent_; a; a = a->parent_) {
    p.x += a->rect_.left + a->frame_.left;
    p.y += a->rect_.top + a->frame_.top;
  }
  return p;
}

RECT Window::ScreenRect() const {
  const POINT o = WindowOriginOnScreen();
  return RECT{o.x, o.y, o.x + (rect_.right - rect_.left), o.y + (rect_.bottom - rect_.top)};
}

RECT Window::ClientScreenRect() const {
  const POINT o = ClientOriginOnScreen();
  const RECT c = ClientRect();
  return RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
}

POINT Window::ClientToScreen(POINT p) const {
  const POINT o = ClientOriginOnScreen();
  return POINT{p.x + o.x, p.y + o.y};
}

POINT Window::ScreenToClient(POINT p) const {
  const POINT o = ClientOriginOnScreen();
  return POINT{p.x - o.x, p.y - o.y};
}

// Needs the visible flag on the window and on each ancestor; IsVisibleFlag alone speaks for one
// window.
bool Window::IsVisible() const {
  for (const Window* w = this; w; w = w->parent_) {
    if (!w->IsVisibleFlag()) return false;
  }
  return created_;
}

// The part of the client area that can be seen, in screen coordinates: clipped by the client area
// of each ancestor, then cut by what lies in front. Siblings in front are cut out whatever the
// clipping styles say; the window's own children only with WS_CLIPCHILDREN.
RectList Window::VisibleScreenArea() const {
  RectList area;
  if (!IsVisible()) return area;
  RECT r = ClientScreenRect();
  for (const Window* a = parent_; a; a = a->parent_) r = IntersectRects(r, a->ClientScreenRect());
  area.Add(r);
  if (style_ & WS_CLIPCHILDREN) {
    for (const Window* c : children_) {
      if (c->IsVisibleFlag()) area.Subtract(c->ScreenRect());
    }
  }
  // Whatever lies in front of this window or of one of its ancestors covers it.
  for (const Window* w = this; w; w = w->parent_) {
    for (const Window* s : InFrontOf(w)) {
      if (s->IsVisibleFlag()) area.Subtract(s->ScreenRect());
    }
  }
  return area;
}

// Like VisibleScreenArea, but with the frame, and with children left in, since they are part of
// the ground the window covers. Callers take it before and after a change and compare; it is empty
// for a hidden window, so it has to be taken before hiding.
RectList Window::VisibleWindowArea() const {
  RectList area;
  if (!IsVisible()) return area;
  RECT r = ScreenRect();
  for (const Window* a = parent_; a; a = a->parent_) r = IntersectRects(r, a->ClientScreenRect());
  area.Add(r);
  for (const Window* w = this; w; w = w->parent_) {
    for (const Window* s : InFrontOf(w)) {
      if (s->IsVisibleFlag()) area.Subtract(s->ScreenRect());
    }
  }
  return area;
}

// Takes client coordinates, null for the whole client area. A hidden window records nothing,
// because Show invalidates it and its visible children when it appears.
void Window::Invalidate(const RECT* rect, bool erase) {
  if (!created_ || !IsVisible()) return;
  const RECT client = ClientRect();
  const RECT r = rect ? IntersectRects(*rect, client) : client;
  if (IsRectEmpty(r)) return;
  update_.Add(r);
  if (erase) erase_ = true;
  // Children on top of the area draw again over what the parent paints.
  for (Window* c : children_) {
    if (!c->IsVisibleFlag()) continue;
    // First into the child's window coordinates, then below into its client ones. For
    // {0,0,100,100} and a child at 30,40 with a frame of 2, this is {-30,-40,70,60} and then
    // {-32,-42,68,58}; the nested call clips it to the child.
    const RECT outer = OffsetRectBy(r, -c->rect_.left, -c->rect_.top);
    if (c->HasFrame() && !IsRectEmpty(IntersectRects(outer, RECT{0, 0, c->rect_.right - c->rect_.left,
                                                                      c->rect_.bottom - c->rect_.top})))
      c->ncDirty_ = true;
    RECT cr = OffsetRectBy(outer, -c->frame_.left, -c->frame_.top);
    c->Invalidate(&cr, erase);
  }
}

void Window::Validate(const RECT* rect) {
  if (rect) {
    update_.Subtract(*rect);
  } else {
    update_.Clear();
  }
  // The erase request lasts as long as some part is still to be painted. Left set on an empty
  // region, it would erase at the next Invalidate that asked for none.
  if (update_.IsEmpty()) erase_ = false;
}

// Paints now instead of waiting for the queue, parent before children.
void Window::Update() {
  if (created_ && IsVisible() && (!update_.IsEmpty() || FrameNeedsPaint())) Send(WM_PAINT);
  // By index, because a paint handler may add or remove children and leave an iterator invalid.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Update();
}

void Window::BringToTop() {
  std::vector<Window*>& list = parent_ ? parent_->children_ : D().topLevels;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || it + 1 == list.end()) return;
  const bool visible = IsVisible();
  // Has to be taken before the reordering, as it depends on the list. If a sibling covered 60..100
  // of a window 0..100, before is 0..60, the later area is 0..100, and 60..100 is drawn again.
  const RectList before = visible ? VisibleWindowArea() : RectList{};
  list.erase(it);
  list.push_back(this);
  if (!visible) return;
  // What the windows it passed covered of it must be drawn again.
  RectList exposed = VisibleWindowArea();
  exposed.Subtract(before);
  ExposeWithChildren(exposed);
}

void Window::SendToBottom() {
  std::vector<Window*>& list = parent_ ? parent_->children_ : D().topLevels;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || it == list.begin()) return;
  // The whole area it showed is handed on, not just the part it loses; the others clip it to
  // themselves, and this window and its children are left out.
  const RectList before = IsVisible() ? VisibleWindowArea() : RectList{};
  list.erase(it);
  list.insert(list.begin(), this);
  // What it covered of the others is theirs to draw now.
  WindowSystem::InvalidateScreenArea(before, this);
}

// Null or the window itself means the front. A window from another list changes nothing.
void Window::PlaceBehind(Window* sibling) {
  if (!sibling || sibling == this) {
    BringToTop();
    return;
  }
  std::vector<Window*>& list = parent_ ? parent_->children_ : D().topLevels;
  if (std::find(list.begin(), list.end(), sibling) == list.end()) return;
  const bool visible = IsVisible();
  const RectList before = visible ? VisibleWindowArea() : RectList{};
  std::erase(list, this);
  // Just before the sibling in the list is directly behind it on the screen: from {A, B, C},
  // placing C behind A gives {C, A, B}. The sibling is looked up again because the erase shifted
  // the list.
  list.insert(std::find(list.begin(), list.end(), sibling), this);
  if (!visible) return;
  RectList now = VisibleWindowArea();
  // Going back can only lose area and going forward can only gain it. Both differences are taken,
  // so the direction need not be known.
  RectList lost = before;
  lost.Subtract(now);
  WindowSystem::InvalidateScreenArea(lost, this);
  now.Subtract(before);
  ExposeWithChildren(now);
}

// Marks the parts of a screen area that fall on this window, without its children and without
// sending a message. Touching the ring between window and client rectangle by any amount marks the
// whole frame.
void Window::Expose(const RectList& screenArea) {
  if (screenArea.IsEmpty()) return;
  if (HasFrame()) {
    RectList frame;
    frame.Add(ScreenRect());
    frame.Subtract(ClientScreenRect());
    for (const RECT& r : screenArea.Rects()) {
      RectList piece = frame;
      piece.Intersect(r);
      if (!piece.IsEmpty()) ncDirty_ = true;
    }
  }
  const POINT o = ClientOriginOnScreen();
  for (const RECT& r : screenArea.Rects()) {
    const RECT local = IntersectRects(OffsetRectBy(r, -o.x, -o.y), ClientRect());
    if (IsRectEmpty(local)) continue;
    update_.Add(local);
    // Nothing of what lay there belongs to this window: its background comes first.
    erase_ = true;
  }
}

// Checks just its own visible flag, so the caller must have made sure that the ancestors are
// visible, as BringToTop and PlaceBehind do.
void Window::ExposeWithChildren(const RectList& screenArea) {
  if (screenArea.IsEmpty() || !IsVisibleFlag()) return;
  Expose(screenArea);
  for (Window* c : children_) c->ExposeWithChildren(screenArea);
}

void Window::Move(const RECT& rect, bool repaint) {
  if (!created_) return;
  const RECT old = rect_;
  if (old == rect) return;
  // The whole window, frame included: what it leaves is the others' to draw again.
  const RectList uncovered = IsVisible() ? VisibleWindowArea() : RectList{};
  // Set before the messages, so that handlers which ask for the position get the new one. The
  // uncovered area above had to be taken with the old one.
  rect_ = rect;
  if (old.left != rect.left || old.top != rect.top) Send(WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  if (!created_) return;
  if (old.right - old.left != rect.right - rect.left || old.bottom - old.top != rect.bottom - rect.top) {
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
  }
  if (!created_) return;
  if (IsVisible()) {
    RectList gone = uncovered;
    // ScreenRect, since rect is in the parent's coordinates. A window 0..100 wide moved right by
    // 30 covers 30..130, so 0..30 goes to the others; that happens even when repaint is false.
    gone.Subtract(ScreenRect());
    WindowSystem::InvalidateScreenArea(gone, this);
    if (repaint) {
      InvalidateFrame();
      Invalidate(nullptr, true);
    }
  }
}

// Returns whether the window was visible before the call, not whether the call worked.
bool Window::Show(int cmd) {
  const bool was = IsVisibleFlag();
  if (!created_) return false;
  if (cmd == SW_HIDE) {
    if (!was) return false;
    // Caption and border too: all of it uncovers what lies behind.
    const RectList area = VisibleWindowArea();
    Send(WM_SHOWWINDOW, FALSE, 0);
    // WM_SHOWWINDOW goes out while the window still counts as visible; the flag falls before the
    // others are invalidated and a new active window is looked for.
    style_ &= ~WS_VISIBLE;
    update_.Clear();
    Desktop& d = D();
    // Focus is just cleared, with no WM_KILLFOCUS, unlike in Enable, which goes through SetFocus.
    if (d.focus && (d.focus == this || d.focus->IsChildOf(this))) d.focus = nullptr;
    // A hidden window cannot keep the mouse.
    if (d.capture && (d.capture == this || d.capture->IsChildOf(this))) WindowSystem::ReleaseCapture();
    WindowSystem::InvalidateScreenArea(area, this);
    if (d.active == this) {
      d.active = nullptr;
      for (auto it = d.topLevels.rbegin(); it != d.topLevels.rend(); ++it) {
        if (*it != this && (*it)->IsVisibleFlag() && (*it)->IsEnabled()) {
          WindowSystem::SetActive(*it);
          break;
        }
      }
    }
    return was;
  }
  if (cmd == SW_SHOWMAXIMIZED && parent_ == nullptr) {
    // Done ahead of showing, so a hidden window is painted for the first time at its full size.
    Move(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }
  if (!was) {
    if (parent_ == nullptr) EnsureDisplay(title_);
    Send(WM_SHOWWINDOW, TRUE, 0);
    if (!created_) return was;
    // Must be set before the invalidation, which does nothing for a hidden window.
    style_ |= WS_VISIBLE;
    InvalidateFrame();
    Invalidate(nullptr, true);
  }
  // Holds for a window that was already visible too: showing it again activates it. Children are
  // not activated.
  const bool activate = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE;
  if (activate && parent_ == nullptr && IsEnabled()) WindowSystem::SetActive(this);
  return was;
}

// Returns whether the window was disabled before. Without a change it returns early and sends no
// WM_ENABLE.
bool Window::Enable(bool enable) {
  const bool wasDisabled = !IsEnabled();
  if (enable == !wasDisabled) return wasDisabled;
  if (enable) {
    style_ &= ~WS_DISABLED;
  } else {
    style_ |= WS_DISABLED;
    Desktop& d = D();
    // A disabled window may keep neither keyboard nor mouse, and that goes for the windows inside
    // it as well.
    if (d.focus && (d.focus == this || d.focus->IsChildOf(this))) WindowSystem::SetFocus(nullptr);
    if (d.capture && (d.capture == this || d.capture->IsChildOf(this))) WindowSystem::ReleaseCapture();
  }
  Send(WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// ----- WindowSystem -----------------------------------------------------------------------

bool WindowSystem::IsLive(const Window* w) {
  if (!w) return false;
  // Compares the address without reading through it, so a pointer to a window already gone may be
  // asked about. A new window at the same address counts as live.
  std::lock_guard lock(D().liveMutex);
  return D().live.count(w) != 0;
}

// The list itself, not a copy: creating, destroying or raising a top-level window during a loop
// over it breaks the iterators.
const std::vector<Window*>& WindowSystem::TopLevels() { return D().topLevels; }

Window* WindowSystem::FromPoint(POINT screen) {
  const auto& tops = D().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (Window* f = FromPointIn(*it, screen)) return f;
  }
  return nullptr;
}

Window* WindowSystem::Active() { return D().active; }

// Moves activation to the top-level window of w and returns the one active before; null just
// deactivates. In the background it notes the choice and sends nothing, and SetAppActive carries
// it out later.
Window* WindowSystem::SetActive(Window* w) {
  Desktop& d = D();
  if (w) w = w->TopLevel();
  Window* old = d.active;
  if (w == old) return old;
  if (w && !IsLive(w)) return nullptr;
  if (!d.appActive && w) {
    // The program is in the background: remember the choice for when it comes back.
    d.lastActive = w;
    w->BringToTop();
    return old;
  }
  // Set before the messages, so that handlers asking for the active window get the new one. They
  // may also destroy w or activate another, hence the checks before each further step.
  d.active = w;
  if (w) d.lastActive = w;
  if (old && IsLive(old)) old->Send(WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(w));
  if (w && IsLive(w)) {
    w->BringToTop();
    w->Send(WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    // The window coming to the front may realise its palette in the foreground.
    if (IsLive(w) && d.active == w) w->Send(WM_QUERYNEWPALETTE);
  }
  return old;
}

Window* WindowSystem::Focus() { return D().focus; }

// Returns the holder from before the call, or null when w is dead or disabled. For an edit field
// in T2 while T1 is active, T2 is activated first and by default takes the focus itself; then T2
// gets WM_KILLFOCUS and the field WM_SETFOCUS, yet the result is the holder from T1's time.
Window* WindowSystem::SetFocus(Window* w) {
  Desktop& d = D();
  Window* old = d.focus;
  if (w && (!IsLive(w) || !w->IsEnabled())) return nullptr;
  if (w == old) return old;
  const Window* before = old;
  if (w && w->TopLevel() != d.active && d.appActive) {
    SetActive(w->TopLevel());  // its WM_ACTIVATE may already have set a focus
    old = d.focus;
    if (old == w) return const_cast<Window*>(before);
  }
  d.focus = w;
  if (old && IsLive(old)) old->Send(WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
  // Skipped when the WM_KILLFOCUS handler has moved the focus elsewhere.
  if (w && IsLive(w) && d.focus == w) w->Send(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return const_cast<Window*>(before);
}

Window* WindowSystem::Capture() { return D().capture; }

Window* WindowSystem::SetCapture(Window* w) {
  Desktop& d = D();
  Window* old = d.capture;
  if (w && !IsLive(w)) return old;
  // Set before the old holder is told, so its handler already sees the new one. A dead window
  // leaves the capture as it was.
  d.capture = w;
  if (old && old != w && IsLive(old)) old->Send(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
  return old;
}

bool WindowSystem::ReleaseCapture() {
  Desktop& d = D();
  Window* old = d.capture;
  // Cleared first, so that a handler of WM_CAPTURECHANGED which releases the capture again finds
  // none and does not recurse.
  d.capture = nullptr;
  if (old && IsLive(old)) old->Send(WM_CAPTURECHANGED, 0, 0);
  return true;
}

// Going to the background deactivates the window, tells the top-level windows and drops the
// capture, but leaves the focus pointer alone. On return, the default WM_ACTIVATE therefore keeps
// the focus where it was inside the window.
void WindowSystem::SetAppActive(bool active) {
  Desktop& d = D();
  if (d.appActive == active) return;
  if (!active) {
    Window* was = d.active;
    if (was) {
      d.lastActive = was;
      d.active = nullptr;
      if (IsLive(was)) was->Send(WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0);
    }
    d.appActive = false;
    std::vector<Window*> tops = d.topLevels;
    for (Window* w : tops) {
      if (IsLive(w)) w->Send(WM_ACTIVATEAPP, FALSE, 0);
    }
    if (d.capture) ReleaseCapture();
    return;
  }
  // Must be up before the SetActive at the end, which otherwise would merely note the choice.
  d.appActive = true;
  std::vector<Window*> tops = d.topLevels;
  for (Window* w : tops) {
    if (IsLive(w)) w->Send(WM_ACTIVATEAPP, TRUE, 0);
  }
  Window* again = d.lastActive;
  // The remembered window may have been destroyed or hidden meanwhile; then the front-most visible
  // and enabled one takes its place.
  if (!IsLive(again) || !again->IsVisibleFlag()) {
    again = nullptr;
    for (auto it = d.topLevels.rbegin(); it != d.topLevels.rend(); ++it) {
      if ((*it)->IsVisibleFlag() && (*it)->IsEnabled()) {
        again = *it;
        break;
      }
    }
  }
  if (again) SetActive(again);
}

bool WindowSystem::IsAppActive() { return D().appActive; }

Window* WindowSystem::FindPaintable(MessageQueue& queue, Window* filter) {
  for (Window* w : D().topLevels) {
    if (Window* f = FindPaintableIn(w, queue, filter)) return f;
  }
  return nullptr;
}

void WindowSystem::ValidateAll() {
  // Validate sends no message, so nothing inside the loop comes back to IsLive and waits for this
  // lock. Frame flags stay as they are.
  std::lock_guard lock(D().liveMutex);
  for (const Window* w : D().live) const_cast<Window*>(w)->Validate(nullptr);
}

// Walks the tree with its own stack and leaves the clipping to Expose. Hidden subtrees are
// skipped, as are except and its descendants; with a null except none is left out.
void WindowSystem::InvalidateScreenArea(const RectList& screenArea, const Window* except) {
  if (screenArea.IsEmpty()) return;
  std::vector<Window*> stack(D().topLevels.begin(), D().topLevels.end());
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    if (!w->IsVisibleFlag()) continue;
    if (w != except && !w->IsChildOf(except)) w->Expose(screenArea);
    for (Window* c : w->children_) stack.push_back(c);
  }
}

}  // namespace platform

// ----- The Windows calls ------------------------------------------------------------------

using platform::Window;
using platform::WindowSystem;

namespace {
// A handle is the Window pointer itself, so this check has to come before any use of it.
bool Live(HWND h) { return WindowSystem::IsLive(h); }
}  // namespace

BOOL IsWindow(HWND hwnd) { return Live(hwnd) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND hwnd) {
  if (!Live(hwnd)) return FALSE;
  hwnd->Destroy();
  return TRUE;
}

// TRUE means the window was visible before; FALSE may be a hidden window or a dead handle.
BOOL ShowWindow(HWND hwnd, int cmd) { return Live(hwnd) && hwnd->Show(cmd) ? TRUE : FALSE; }

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  if (!Live(hwnd)) return FALSE;
  hwnd->Move(RECT{x, y, x + width, y + height}, repaint != FALSE);
  return TRUE;
}

BOOL IsWindowVisible(HWND hwnd) { return Live(hwnd) && hwnd->IsVisible() ? TRUE : FALSE; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  return Live(hwnd) && hwnd->Enable(enable != FALSE) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) { return Live(hwnd) && hwnd->IsEnabled() ? TRUE : FALSE; }

HWND GetParent(HWND hwnd) { return Live(hwnd) ? hwnd->Parent() : nullptr; }

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!Live(hwnd) || !rect) return FALSE;
  *rect = hwnd->ClientRect();
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!Live(hwnd) || !rect) return FALSE;
  *rect = hwnd->ScreenRect();
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  if (!Live(hwnd) || !p) return FALSE;
  *p = hwnd->ClientToScreen(*p);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  if (!Live(hwnd) || !p) return FALSE;
  *p = hwnd->ScreenToClient(*p);
  return TRUE;
}

HWND WindowFromPoint(POINT screen) { return WindowSystem::FromPoint(screen); }

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  // The rectangle is ignored in this case, and the children are reached through their parents.
  if (hwnd == nullptr) {
    // Every top-level window, as the desktop would.
    for (Window* w : WindowSystem::TopLevels()) w->Invalidate(nullptr, erase != FALSE);
    return TRUE;
  }
  if (!Live(hwnd)) return FALSE;
  hwnd->Invalidate(rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!Live(hwnd)) return FALSE;
  hwnd->Validate(rect);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  if (!Live(hwnd)) return FALSE;
  // Taken before the erase message, so that its handler cannot change the answer. This is one box
  // around the whole region, and asking for it validates nothing.
  const RECT b = hwnd->UpdateRegion().Bounds();
  if (rect) *rect = b;
  if (erase && !hwnd->UpdateRegion().IsEmpty() && hwnd->NeedsErase()) {
    // The caller asked for the background now.
    hwnd->Send(WM_ERASEBKGND, 0, 0);
  }
  return platform::IsRectEmpty(b) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!Live(hwnd)) return FALSE;
  hwnd->Update();
  return TRUE;
}

HWND SetCapture(HWND hwnd) { return WindowSystem::SetCapture(hwnd); }
BOOL ReleaseCapture() { return WindowSystem::ReleaseCapture() ? TRUE : FALSE; }
HWND GetCapture() { return WindowSystem::Capture(); }
HWND SetFocus(HWND hwnd) { return WindowSystem::SetFocus(hwnd); }
HWND GetFocus() { return WindowSystem::Focus(); }
HWND SetActiveWindow(HWND hwnd) { return WindowSystem::SetActive(hwnd); }
HWND GetActiveWindow() { return WindowSystem::Active(); }
// Windows of other programs are not known here, so this is the active window of this one, or null.
HWND GetForegroundWindow() { return WindowSystem::Active(); }
BOOL SetForegroundWindow(HWND hwnd) {
  if (!Live(hwnd)) return FALSE;
  // In the background this just notes the choice, so TRUE says that the handle was live, not that
  // the window is active now.
  WindowSystem::SetActive(hwnd->TopLevel());
  // The program's window comes in front of the host's others.
  platform::CurrentBackend().GetDisplay().BringToFront();
  return TRUE;
}
BOOL BringWindowToTop(HWND hwnd) {
  if (!Live(hwnd)) return FALSE;
  // Changes the order alone; activation stays where it is.
  hwnd->BringToTop();
  return TRUE;
}

namespace {

const std::vector<Window*>* SiblingList(HWND w) {
  if (!Live(w)) return nullptr;
  return w->Parent() ? &w->Parent()->Children() : &WindowSystem::TopLevels();
}

}  // namespace

// For siblings {A, B, C}, C is in front: from B, GW_HWNDNEXT gives A and GW_HWNDPREV gives C.
// GW_CHILD gives the front-most child.
HWND GetWindow(HWND hwnd, UINT cmd) {
  if (!Live(hwnd)) return nullptr;
  if (cmd == GW_CHILD) return hwnd->Children().empty() ? nullptr : hwnd->Children().back();
  if (cmd == GW_OWNER) return nullptr;
  const std::vector<Window*>* list = SiblingList(hwnd);
  if (!list || list->empty()) return nullptr;
  // The lists run back to front; the calls run front to back.
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->back();
    case GW_HWNDLAST: return list->front();
    case GW_HWNDNEXT: return it == list->begin() ? nullptr : *(it - 1);
    case GW_HWNDPREV: return (it + 1) == list->end() ? nullptr : *(it + 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr) return WindowSystem::TopLevels().empty() ? nullptr : WindowSystem::TopLevels().back();
  return GetWindow(hwnd, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hwnd) { return Live(parent) && Live(hwnd) && hwnd->IsChildOf(parent) ? TRUE : FALSE; }

// Searches direct children, not deeper ones; when two share an id, the one in front wins.
HWND GetDlgItem(HWND parent, int id) {
  if (!Live(parent)) return nullptr;
  const auto& kids = parent->Children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if ((*it)->Id() == id) return *it;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) { return Live(hwnd) ? hwnd->Id() : 0; }

BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!Live(hwnd)) return FALSE;
  return hwnd->Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* out, int size) {
  if (!Live(hwnd) || !out || size <= 0) return 0;
  return static_cast<int>(hwnd->Send(WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

// Reads the title directly, while GetWindowText sends WM_GETTEXT, so a handler that answers with a
// text of its own is not asked here.
int GetWindowTextLength(HWND hwnd) { return Live(hwnd) ? static_cast<int>(hwnd->Title().size()) : 0; }

// Front-most first, with exact, case-sensitive comparison. A null argument matches anything, and
// hidden windows are found too.
HWND FindWindow(const char* className, const char* title) {
  const auto& tops = WindowSystem::TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = *it;
    if (className != nullptr && w->ClassName() != className) continue;
    if (title != nullptr && w->Title() != title) continue;
    return w;
  }
  return nullptr;
}

int GetClassName(HWND hwnd, char* out, int size) {
  if (!Live(hwnd) || !out || size <= 0) return 0;
  const std::string& name = hwnd->ClassName();
  const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

// Applies the order first, then the rectangle, then hiding or showing, and activation last.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!Live(hwnd)) return FALSE;
  RECT r = hwnd->WindowRect();
  // Shifts the rectangle and keeps its size: {10,10,110,60} moved to 50,20 becomes {50,20,150,70}.
  // A new size of 200 by 80 then sets right to 250 and bottom to 100.
  if (!(flags & SWP_NOMOVE)) r = platform::OffsetRectBy(r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  if (!(flags & SWP_NOZORDER)) {
    // There is no separate topmost layer, so all three mean the front. A dead insertAfter leaves
    // the order unchanged.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      hwnd->BringToTop();
    } else if (insertAfter == HWND_BOTTOM) {
      hwnd->SendToBottom();
    } else if (Live(insertAfter)) {
      hwnd->PlaceBehind(insertAfter);
    }
  }
  if (r != hwnd->WindowRect()) hwnd->Move(r, !(flags & SWP_NOREDRAW));
  if (flags & SWP_HIDEWINDOW) hwnd->Show(SW_HIDE);
  if (flags & SWP_SHOWWINDOW) hwnd->Show((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  // SWP_SHOWWINDOW has its own activation through Show. Otherwise a visible top-level window is
  // activated here, unless the flags forbid activation or keep the order.
  if (!(flags & (SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) && !hwnd->Parent() && !(flags & SWP_NOZORDER) &&
      hwnd->IsVisibleFlag()) {
    WindowSystem::SetActive(hwnd);
  }
  return TRUE;
}
