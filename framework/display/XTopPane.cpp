#include "framework/display/XTopPane.h"

#include "framework/display/XWindow.h"
#include "framework/graphics/XCursorSaver.h"
#include "platform/windows/Cursor.h"

XTopPane::XTopPane(uint32_t kind, XWindow* window, const XRect& frame)
    : XPane(kind, nullptr, frame),
      window_(window),
      clickFilter_(new XMouseClickFilter),
      moveFilter_(new XMouseMoveFilter) {
  SetNextTarget(window);
  if (window_ != nullptr) window_->SetRootPane(this);
}

XTopPane::~XTopPane() {
  DeleteChildren();
  if (window_ != nullptr && window_->GetRootPane() == this) window_->SetRootPane(nullptr);
  delete clickFilter_;
  delete moveFilter_;
}

void XTopPane::Invalidate(const XRect& rect, int below) {
  if (!IsShown()) return;
  const XRect cut = rect.Intersect(GetLocalRect());
  OnInvalidate(cut, below);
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

XBasicPane* XTopPane::FindClickTarget(const XEvent& event) { return FindPane(event.where, clickFilter_); }
XBasicPane* XTopPane::FindMoveTarget(const XEvent& event) { return FindPane(event.where, moveFilter_); }

void XTopPane::SetClickFilter(XPaneHitTestFilter* filter, bool deleteOld) {
  if (deleteOld && filter != clickFilter_) delete clickFilter_;
  clickFilter_ = filter;
}
void XTopPane::SetMoveFilter(XPaneHitTestFilter* filter, bool deleteOld) {
  if (deleteOld && filter != moveFilter_) delete moveFilter_;
  moveFilter_ = filter;
}
