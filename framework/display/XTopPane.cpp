/*
 * Links a pane tree to its window. Damage in pane coordinates is clipped, shifted to window
 * coordinates and passed on, while mouse targets are looked up through two replaceable filters,
 * one for presses and one for moves. The constructor and destructor keep the window's root pointer
 * in step with the pane's lifetime.
 */
#include "framework/display/XTopPane.h"

#include "framework/display/XWindow.h"
#include "framework/graphics/XCursorSaver.h"
#include "platform/windows/Cursor.h"

#include <utility>

XTopPane::XTopPane(uint32_t kind, XWindow* window, const XRect& frame)
    : XPane(kind, nullptr, frame),
      window_(window),
      clickFilter_(std::make_unique<XMouseClickFilter>()),
      moveFilter_(std::make_unique<XMouseMoveFilter>()) {
  SetNextTarget(window);
  if (window_ != nullptr) window_->SetRootPane(this);
}

XTopPane::~XTopPane() {
  DeleteChildren();
  // Another pane may have become the root since, and its registration must stay.
  if (window_ != nullptr && window_->GetRootPane() == this) window_->SetRootPane(nullptr);
}

void XTopPane::Invalidate(const XRect& rect, int below) {
  if (!IsShown()) return;
  const XRect cut = rect.Intersect(GetLocalRect());
  OnInvalidate(cut, below);
  // With the pane at (5, 5), a cut of (0, 0)-(10, 10) damages (5, 5)-(15, 15) in the window.
  if (window_ != nullptr && !cut.IsEmpty()) window_->Invalidate(cut.OffsetBy(GetTopLeft()));
}

void XTopPane::Validate(const XRect& rect) {
  if (!IsShown()) return;
  const XRect cut = rect.Intersect(GetLocalRect());
  OnValidate(cut);
  if (window_ != nullptr && !cut.IsEmpty()) window_->Validate(cut.OffsetBy(GetTopLeft()));
}

int XTopPane::OnMouseEnter() {
  SetCursorById(IDC_ARROW);
  return 1;
}

XBasicPane* XTopPane::FindClickTarget(const XEvent& event) { return FindPane(event.where, clickFilter_.get()); }
XBasicPane* XTopPane::FindMoveTarget(const XEvent& event) { return FindPane(event.where, moveFilter_.get()); }

std::unique_ptr<XPaneHitTestFilter> XTopPane::SetClickFilter(std::unique_ptr<XPaneHitTestFilter> filter) {
  return std::exchange(clickFilter_, std::move(filter));
}
std::unique_ptr<XPaneHitTestFilter> XTopPane::SetMoveFilter(std::unique_ptr<XPaneHitTestFilter> filter) {
  return std::exchange(moveFilter_, std::move(filter));
}
