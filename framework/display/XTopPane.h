// The top pane of a module's screen: the root pane of the framework window, which paints it
// and feeds it with input. Its next command target is the window.
#pragma once
#include "framework/display/XPane.h"

class XTopPane : public XPane {
 public:
  static constexpr uint32_t kKind = MakeKind('T', 'o', 'p', 'P');

  // Becomes the window's root pane.
  XTopPane(uint32_t kind, XWindow* window, const XRect& frame);
  ~XTopPane() override;

  // Damage reaches the window.
  void Invalidate(const XRect& rect, int below) override;
  void Validate(const XRect& rect) override;
  XWindow* GetWindow() override { return window_; }
  int AcceptsMouseMove() override { return IsShown() ? 1 : 0; }
  // Sets the default pointer.
  int OnMouseEnter() override;

  // event.where in top-pane coordinates.
  virtual XBasicPane* FindClickTarget(const XEvent& event);
  virtual XBasicPane* FindMoveTarget(const XEvent& event);
  // The filter passes to the pane; the old one is deleted when asked.
  virtual void SetClickFilter(XPaneHitTestFilter* filter, bool deleteOld);
  virtual void SetMoveFilter(XPaneHitTestFilter* filter, bool deleteOld);

 private:
  XWindow* window_;
  XPaneHitTestFilter* clickFilter_;
  XPaneHitTestFilter* moveFilter_;
};
