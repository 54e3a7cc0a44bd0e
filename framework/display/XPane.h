// A pane that holds child panes, back to front: index 0 is drawn first and hit-tested last.
// The pane owns its children.
#pragma once
#include "framework/core/XPtrArray.h"
#include "framework/display/XBasicPane.h"

class XPane : public XBasicPane {
 public:
  XPane(uint32_t kind, XPane* parent, const XRect& frame);
  // Deletes the children from the front one back, each damaging what lay under it.
  ~XPane() override;

  void Open() override;
  // DrawSelf, then each visible child the drawer can show, back to front.
  void Draw(XDrawer& drawer, const XRect* rect) override;
  // The front-most child under the point that answers, else this pane when its test passes.
  XBasicPane* FindPane(const XPoint& point, const XPaneHitTestFilter* filter) override;
  XBasicPane* FindByKind(uint32_t kind) override;

  LONG GetChildCount() const { return children_.GetCount(); }
  XBasicPane* GetChild(LONG index) const { return static_cast<XBasicPane*>(children_.GetAt(index)); }

  // The array itself (panes join and leave it as they are made and deleted).
  XPtrArray& Children() { return children_; }

 protected:
  // Draws the children back to front for rect (local coordinates, null for all).
  void DrawChildren(XDrawer& drawer, const XRect* rect);
  void DeleteChildren();

 private:
  XPtrArray children_;
};
