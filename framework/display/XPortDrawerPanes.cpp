// The port drawer's constructors on panes and framework windows. They live with the pane tree
// so that the drawers themselves need nothing of it but its names.
#include "framework/display/XBasicPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XPortDrawer.h"

XPortDrawer::XPortDrawer(HDC dc, XBasicPane* pane) : m_dc(dc) {
  if (pane && m_dc) SetOriginToPane(*pane);
}

XPortDrawer::XPortDrawer(XBasicPane* pane) {
  XWindow* window = pane ? pane->GetWindow() : nullptr;
  if (!window) return;
  m_dc = window->GetDC();
  if (!m_dc) return;
  m_window = window->GetView();
  m_released = true;
  SetOriginToPane(*pane);
}

XPortDrawer::XPortDrawer(XWindow* window) {
  if (!window) return;
  m_dc = window->GetDC();
  if (!m_dc) return;
  m_window = window->GetView();
  m_released = true;
}

void XPortDrawer::SetOriginToPane(const XBasicPane& pane) { SetOrigin(pane.GetWindowOrigin()); }
