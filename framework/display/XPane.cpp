/*
 * Opens, draws and searches a tree of panes by recursion: each call deals with this pane and with
 * the children in its array. Drawing runs up the array and both searches run down it, so what is
 * painted last is found first. Points and rectangles are turned into a child's own coordinates on
 * the way down.
 */
#include "framework/display/XPane.h"

#include "framework/graphics/XDrawer.h"

XPane::XPane(uint32_t kind, XPane* parent, const XRect& frame) : XBasicPane(kind, parent, frame) {}

// The children must go while children_ still exists, because each takes itself out of it.
XPane::~XPane() { DeleteChildren(); }

void XPane::DeleteChildren() {
  // Each child's destructor damages its area and takes it out of the array.
  while (children_.GetCount() > 0) {
    const LONG last = children_.GetCount() - 1;
    auto* child = static_cast<XBasicPane*>(children_.GetAt(last));
    delete child;  // a child's maker may delete it first: each child leaves the array itself
    if (children_.GetCount() > last) children_.RemoveAt(last);  // a child that did not leave
  }
}

void XPane::Open() {
  for (LONG i = 0; i < children_.GetCount(); ++i) GetChild(i)->Open();
  XBasicPane::Open();
}

void XPane::Draw(XDrawer& drawer, const XRect* rect) {
  if (!IsShown()) return;
  if (rect != nullptr && !RectsTouch(*rect, GetLocalRect())) return;
  DrawSelf(drawer, rect);
  DrawChildren(drawer, rect);
}

void XPane::DrawChildren(XDrawer& drawer, const XRect* rect) {
  const XPoint saved = drawer.GetOrigin();
  for (LONG i = 0; i < children_.GetCount(); ++i) {
    XBasicPane* child = GetChild(i);
    if (!child->IsVisible() || !drawer.RectVisible(child->GetFrame())) continue;
    // Counted from the saved origin, not from the previous child's: with origin (10, 10), a child
    // at (5, 20) draws at (15, 30).
    drawer.SetOrigin(saved + child->GetTopLeft());
    if (rect != nullptr) {
      const XRect inChild = rect->OffsetByNegative(child->GetTopLeft());
      child->Draw(drawer, &inChild);
    } else {
      child->Draw(drawer, nullptr);
    }
  }
  drawer.SetOrigin(saved);
}

XBasicPane* XPane::FindPane(const XPoint& point, const XPaneHitTestFilter* filter) {
  if (!GetLocalRect().Contains(point)) return nullptr;
  for (LONG i = children_.GetCount() - 1; i >= 0; --i) {
    XBasicPane* child = GetChild(i);
    if (XBasicPane* found = child->FindPane(child->ParentToLocal(point), filter)) return found;
  }
  return HitTest(point, filter) ? this : nullptr;
}

XBasicPane* XPane::FindByKind(uint32_t kind) {
  if (GetKind() == kind) return this;
  for (LONG i = children_.GetCount() - 1; i >= 0; --i) {
    if (XBasicPane* found = GetChild(i)->FindByKind(kind)) return found;
  }
  return nullptr;
}
