// The framework window: the bridge between the platform view and the open module's pane
// tree. It turns the view's mouse, key and paint messages into calls on the root pane, on the
// current mouse tracker and on the current command target, and offers panes and layers the
// window operations (invalidate, validate, update, a device context).
#pragma once
#include "framework/core/XRect.h"
#include "framework/display/XCmdTarget.h"
#include "framework/display/XEvent.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/windows/Window.h"

class XBasicPane;
class XDrawer;

class XWindow : public XCmdTarget {
 public:
  // view: the window it stands over (not owned); root: usually null (a top pane sets itself).
  explicit XWindow(platform::Window* view, XBasicPane* root = nullptr);
  ~XWindow() override;

  // rect null: the whole client area. Nothing once the view is gone.
  virtual void Invalidate(const XRect* rect);
  void Invalidate(const XRect& rect) { Invalidate(&rect); }
  virtual void Validate(const XRect* rect);
  void Validate(const XRect& rect) { Validate(&rect); }
  // Paints the invalid area now.
  virtual void Update();
  // rect null: the clip box of dc.
  virtual void Paint(HDC dc, const XRect* rect);
  // A press captures the mouse; a release is taken only with the capture.
  virtual int OnMouseDown(XEvent& event);
  virtual int OnMouseUp(XEvent& event);
  virtual int OnMouseMove(XEvent& event);
  virtual int HandleKeyDown(XEvent& event);
  virtual int HandleKeyUp(XEvent& event);
  virtual int DispatchMouseUp(XEvent& event);
  virtual void DrawPanes(HDC dc, const XRect* rect);
  virtual int DispatchMouseDown(XEvent& event);
  virtual int DispatchMouseMove(XEvent& event);
  virtual int KeyDown(XEvent& event);
  virtual int KeyUp(XEvent& event);

  // The view lost the capture or the focus (WM_CAPTURECHANGED, WM_KILLFOCUS, WM_CANCELMODE, the
  // program losing the user). A gesture under way is ended with a left-button release at the
  // cursor, so its tracker never outlives the drag.
  virtual void OnCaptureLost();

  // The view's context with the application palette selected, and its release.
  HDC GetDC();
  void ReleaseDC(HDC dc);

  // The view's messages turned into the calls above: mouse, keys, paint, loss of capture and
  // focus. Answers true when the message was one of them. The view calls it after its default
  // handling.
  bool HandleViewMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  platform::Window* GetView() const { return view_; }
  void SetView(platform::Window* view) { view_ = view; }
  XBasicPane* GetRootPane() const { return rootPane_; }
  void SetRootPane(XBasicPane* pane) { rootPane_ = pane; }

  // The pane that last got MouseEnter. Changing it sends MouseLeave to the old one, then
  // MouseEnter to the new one.
  static void SetHoverPane(XBasicPane* pane);
  static XBasicPane* GetHoverPane();
  // A pane going away stops being the hover pane without being told.
  static void ForgetHoverPane(const XBasicPane* pane);

  // True when a left-button press or release waits in the thread's queue.
  static bool IsClickPending();

 private:
  bool ViewAlive() const;
  bool HasCapture() const;
  // A left-button release at the cursor, for a gesture whose release will not come.
  MSG MakeRelease() const;
  // The pane a mouse event in window coordinates goes to: none without a root pane or outside
  // it; under a top pane its click or move target, else the root's deepest pane at the point.
  XBasicPane* FindMouseTarget(const XEvent& event, bool forMove) const;

  platform::Window* view_;
  XBasicPane* rootPane_;
};
