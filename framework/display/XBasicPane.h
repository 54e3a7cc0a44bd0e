// Panes: the rectangles of a module's screen, in a tree under one top pane. A pane has a
// four-character kind, a frame in its parent's coordinates and a visible flag; it draws
// itself, turns invalidated rectangles into damage that rises towards the window, answers hit
// tests through filters and takes mouse events, passing what it does not handle to its
// parent. Every pane is a command target whose next target is its parent.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XCmdTarget.h"
#include "framework/display/XEvent.h"

#include <cstdint>

class XBasicPane;
class XDrawer;
class XPane;
class XTracker;
class XWindow;

// Shown, and the point in the local rectangle (left and top inclusive).
class XPaneHitTestFilter {
 public:
  virtual ~XPaneHitTestFilter() = default;
  virtual bool Test(const XBasicPane& pane, const XPoint& point) const;
};
// Also the pane takes clicks.
class XMouseClickFilter : public XPaneHitTestFilter {
 public:
  bool Test(const XBasicPane& pane, const XPoint& point) const override;
};
// Also the pane takes moves.
class XMouseMoveFilter : public XPaneHitTestFilter {
 public:
  bool Test(const XBasicPane& pane, const XPoint& point) const override;
};
// The shared default filter.
XPaneHitTestFilter* GetDefaultHitFilter();

// A four-character code, first character in the high byte.
constexpr uint32_t MakeKind(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
         uint32_t(uint8_t(d));
}

class XBasicPane : public XCmdTarget {
 public:
  // With a parent: appended in front of its siblings and damaged (drawn at the next paint).
  XBasicPane(uint32_t kind, XPane* parent, const XRect& frame);
  // Damages what lay under it and leaves its parent; clears the hover pane when it is one.
  ~XBasicPane() override;

  int CanBecomeTarget() override { return 0; }
  int CanResignTarget(XCmdTarget*) override { return 1; }

  virtual void Open();
  virtual void OnOpen() {}
  virtual void SetVisible(bool show);
  // Draws the pane now through a drawer on its window.
  virtual void Redraw(const XRect* rect);
  // rect in local coordinates, null for all. Nothing when hidden or when rect misses the pane.
  virtual void Draw(XDrawer& drawer, const XRect* rect);
  virtual void UpdateNow();
  virtual void DrawSelf(XDrawer& drawer, const XRect* rect);
  // below: 1 when the layers under the pane's own drawing must be restored too.
  virtual void Invalidate(const XRect& rect, int below);
  virtual void Validate(const XRect& rect);
  virtual void OnInvalidate(const XRect& rect, int below);
  virtual void OnValidate(const XRect& rect);
  virtual XPaneHitTestFilter* GetHitFilter();
  virtual bool HitTest(const XPoint& point, const XPaneHitTestFilter* filter);
  virtual XBasicPane* FindPane(const XPoint& point, const XPaneHitTestFilter* filter);
  virtual int AcceptsClicks();
  virtual int MouseDown(const XEvent& event);
  virtual int MouseUp(const XEvent& event);
  virtual int AcceptsMouseMove();
  virtual int MouseMove(const XEvent& event);
  virtual int MouseEnter();
  virtual int MouseLeave();
  virtual int OnMouseDown(const XEvent& event);
  virtual int OnMouseUp(const XEvent& event);
  virtual int OnMouseMove(const XEvent& event);
  virtual int OnMouseEnter();
  virtual int OnMouseLeave();
  virtual bool HasTracker();
  virtual void TrackBegin(XTracker* tracker, const XEvent& event);
  virtual void ConvertEvent(XEvent& out, XTracker* tracker, const XEvent& event);
  virtual void TrackMove(XTracker* tracker, const XEvent& event);
  virtual void TrackEnd(XTracker* tracker, const XEvent& event);
  virtual void SetKind(uint32_t kind) { kind_ = kind; }
  virtual XBasicPane* FindByKind(uint32_t kind);
  virtual XWindow* GetWindow();
  virtual void SetParent(XPane* parent);
  virtual void SetFrame(const XRect& frame, bool damage);

  void SetSize(LONG width, LONG height, bool damage);
  uint32_t GetKind() const { return kind_; }
  XPane* GetParent() const { return parent_; }
  const XRect& GetFrame() const { return frame_; }
  XSize GetSize() const { return frame_.Size(); }
  XRect GetLocalRect() const { return XRect(0, 0, frame_.Width(), frame_.Height()); }
  XPoint GetTopLeft() const { return frame_.TopLeft(); }
  bool IsVisible() const { return visible_ != 0; }
  bool IsOpened() const { return opened_ != 0; }
  // Visible, and every ancestor visible.
  bool IsShown() const;
  // The sum of the frame top-lefts of this pane and its ancestors.
  XPoint GetWindowOrigin() const;
  XPoint LocalToWindow(const XPoint& p) const { return p + GetWindowOrigin(); }
  XPoint WindowToLocal(const XPoint& p) const { return p - GetWindowOrigin(); }
  XRect LocalToWindow(const XRect& r) const { return r.OffsetBy(GetWindowOrigin()); }
  XRect WindowToLocal(const XRect& r) const { return r.OffsetByNegative(GetWindowOrigin()); }
  XPoint ParentToLocal(const XPoint& p) const { return p - frame_.TopLeft(); }

 protected:
  // For the top pane's destructor: the pane leaves its parent's array without damage.
  void DetachFromParent(bool damage);

  uint32_t kind_;
  XPane* parent_;
  XRect frame_;
  int visible_ = 1;
  int opened_ = 0;
};

// Rectangles that touch count as meeting (the drawing test).
bool RectsTouch(const XRect& a, const XRect& b);
