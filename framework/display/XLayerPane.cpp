/*
 * Joins the pane tree to a chain of layers. Damage enters through Invalidate, goes to the top
 * layer, and the pane layer's Update then carries it on; PropagateDamage turns a collected list
 * into invalidation of the parent or window. A paint enters DrawSelf, which first refreshes the
 * child panes in the top buffer and then lets the pane layer draw.
 */
#include "framework/display/XLayerPane.h"

#include "framework/display/XBufferedLayer.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"

XLayerPane::XLayerPane(XPane* parent, const XRect& frame)
    : XPane(kKind, parent, frame), paneLayer_(std::make_unique<XPaneLayer>(*this)) {}

XLayerPane::~XLayerPane() {
  // The reset below nulls paneLayer_ before it deletes the layer, so an Invalidate raised while
  // the chain goes returns at its first test.
  topLayer_ = nullptr;
  paneLayer_.reset();
}

void XLayerPane::SetLayers(XBufferedLayer* layer) {
  if (topLayer_ != nullptr) topLayer_->SetUpper(nullptr);
  topLayer_ = layer;
  if (layer != nullptr) {
    layer->SetUpper(paneLayer_.get());
    layer->AddDamage(XRect(0, 0, 16384, 16384));
  }
}

XPixelMap* XLayerPane::GetPixelMap() { return paneLayer_->GetPixelMap(); }

void XLayerPane::UpdateNow() {
  TickLayers();
  XBasicPane::UpdateNow();
}

void XLayerPane::DrawChildrenForDamage(XDrawer& drawer) {
  XRectListDamage& pending = paneLayer_->GetPaneDamage();
  if (pending.IsEmpty()) return;
  const XRect bounds = pending.GetBounds();
  // Emptied before the children draw, so that damage added meanwhile is not wiped; bounds is
  // already a copy.
  pending.Reset();
  const XPoint saved = drawer.GetOrigin();
  const XRect local = GetLocalRect();
  for (LONG i = 0; i < GetChildCount(); ++i) {
    XBasicPane* child = GetChild(i);
    const XRect frame = child->GetFrame().Intersect(local);
    if (frame.IsEmpty() || !RectsTouch(frame, bounds)) continue;
    drawer.SetOrigin(saved + child->GetTopLeft());
    // The damage in the child's own coordinates: bounds (0, 0)-(30, 30) and a child at (10,
    // 10)-(50, 50) give (0, 0)-(20, 20).
    const XRect part = bounds.Intersect(child->GetFrame()).OffsetByNegative(child->GetTopLeft());
    child->Draw(drawer, &part);
  }
  drawer.SetOrigin(saved);
}

void XLayerPane::DrawSelf(XDrawer& drawer, const XRect* rect) {
  if (topLayer_ != nullptr) {
    XPixelMapDrawer bufferDrawer(topLayer_->GetBuffer());
    DrawChildrenForDamage(bufferDrawer);
  } else {
    DrawChildrenForDamage(drawer);
  }
  const XRectDamage area(rect != nullptr ? *rect : GetLocalRect());
  paneLayer_->Draw(drawer, area);
}

void XLayerPane::Invalidate(const XRect& rect, int below) {
  if (!paneLayer_) return;  // the chain is going away
  if (topLayer_ != nullptr) {
    if (below != 0) {
      topLayer_->AddDamage(rect);
    } else {
      topLayer_->AddOwnDamage(rect);
    }
  }
  paneLayer_->Update();
}

int XLayerPane::OnMouseDown(const XEvent& event) {
  UpdateNow();
  return paneLayer_->MouseDown(event);
}

int XLayerPane::PropagateDamage(XRectListDamage& damage) {
  if (!IsShown()) return 0;
  // Changes the caller's list: in a pane at (100, 20), damage at (5, 5) moves to (105, 25).
  damage.Offset(GetTopLeft());
  if (XPane* parent = GetParent()) {
    damage.InvalidatePane(*parent);
    return 1;
  }
  if (XWindow* window = GetWindow()) {
    damage.InvalidateWindow(*window);
    return 1;
  }
  return 0;
}
