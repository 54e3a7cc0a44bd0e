// The top pane of a module's screen: the root pane of the framework window, which paints it
// and feeds it with input. Its next command target is the window.
#pragma once
#include "framework/display/XPane.h"

#include <memory>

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
  // The pane takes the filter and answers the one it had, for the caller to keep (and put back)
  // or drop.
  virtual std::unique_ptr<XPaneHitTestFilter> SetClickFilter(std::unique_ptr<XPaneHitTestFilter> filter);
  virtual std::unique_ptr<XPaneHitTestFilter> SetMoveFilter(std::unique_ptr<XPaneHitTestFilter> filter);

 private:
  XWindow* window_;
  std::unique_ptr<XPaneHitTestFilter> clickFilter_;
  std::unique_ptr<XPaneHitTestFilter> moveFilter_;
};
