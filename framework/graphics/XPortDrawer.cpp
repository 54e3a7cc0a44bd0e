/*
 * Carries out the drawer's calls with GDI on one device context held for the object's whole life.
 * Origin and clip live in that context rather than in the object, so the getters ask GDI for them.
 * Framed shapes and filled round shapes are built as regions and end in PaintRegion, while lines,
 * plain rectangle fills and text use GDI calls directly. The drawing mode is accepted but has no
 * effect here.
 */
#include "framework/graphics/XPortDrawer.h"

#include "framework/services/XAppPaletteServices.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XFont.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Text.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowDC.h"

XPortDrawer::XPortDrawer(HWND window) : m_window(window) {
  // GetDC with a null window gives the context of the whole screen. On failure the constructor
  // stops with m_dc null and nothing to give back.
  m_dc = ::GetDC(window);
  if (!m_dc) return;
  // Despite its name, the flag means that a release is still owed: the destructor calls ReleaseDC
  // only when it is set.
  m_released = true;
  if (CPalId* palette = GetAppPalette(); palette && palette->GetSafeHandle()) {
    // The palette has to be selected before RealizePalette, which maps whatever palette the
    // context holds at that moment. FALSE lets it be realized as a foreground palette while the
    // window is active.
    SelectPalette(m_dc, palette->GetSafeHandle(), FALSE);
    RealizePalette(m_dc);
  }
}

XPortDrawer::~XPortDrawer() {
  if (m_released) ::ReleaseDC(m_window, m_dc);
}

XSize XPortDrawer::GetSize() {
  // A drawer made from a bare context has no m_window, so GDI is asked which window the context
  // belongs to. Printer and memory contexts belong to none and fall through to the device's
  // resolution.
  if (HWND window = m_window ? m_window : WindowFromDC(m_dc)) {
    RECT r{};
    GetClientRect(window, &r);
    return XSize(r.right - r.left, r.bottom - r.top);
  }
  return XSize(GetDeviceCaps(m_dc, HORZRES), GetDeviceCaps(m_dc, VERTRES));
}

XPoint XPortDrawer::GetOrigin() {
  POINT p{};
  GetViewportOrgEx(m_dc, &p);
  return XPoint(p);
}

void XPortDrawer::SetOrigin(const XPoint& p) { SetViewportOrgEx(m_dc, p.x, p.y, nullptr); }
void XPortDrawer::OffsetOrigin(const XPoint& d) { OffsetViewportOrgEx(m_dc, d.x, d.y, nullptr); }
void XPortDrawer::ResetClip() { SelectClipRgn(m_dc, nullptr); }
// SelectClipRgn works on a copy, so the caller keeps its region. It reads the region in device
// units, which the viewport origin does not shift, whereas ExcludeClipRect and IntersectClipRect
// take logical coordinates.
void XPortDrawer::SetClipRegion(const CRegion& region) { SelectClipRgn(m_dc, region.GetSafeHandle()); }

void XPortDrawer::SetClipRect(const XRect& rect) {
  HRGN rgn = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
  SelectClipRgn(m_dc, rgn);
  // The context holds its own copy by now, so the temporary region can go at once.
  DeleteObject(rgn);
}

// The result is GDI's region kind (NULLREGION, SIMPLEREGION or COMPLEXREGION), or ERROR on
// failure.
int XPortDrawer::ExcludeClipRect(const XRect& r) { return ::ExcludeClipRect(m_dc, r.left, r.top, r.right, r.bottom); }
int XPortDrawer::IntersectClipRect(const XRect& r) {
  return ::IntersectClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

XRect XPortDrawer::GetClipBox() {
  RECT r{};
  ::GetClipBox(m_dc, &r);
  return XRect(r);
}

bool XPortDrawer::RectVisible(const XRect& rect) {
  const RECT r = rect.ToRECT();
  return ::RectVisible(m_dc, &r);
}

bool XPortDrawer::PtVisible(const XPoint& p) { return ::PtVisible(m_dc, p.x, p.y); }

void XPortDrawer::DrawLine(const XPoint& from, const XPoint& to, XRGB colour, int) {
  HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(colour));
  HPEN old = SelectObject(m_dc, pen);
  MoveToEx(m_dc, from.x, from.y, nullptr);
  LineTo(m_dc, to.x, to.y);
  // The pen must leave the context before it is deleted, since GDI does not properly delete a
  // selected object.
  SelectObject(m_dc, old);
  DeleteObject(pen);
}

// Takes ownership of the region and deletes it, so callers can pass a freshly created one straight
// in; a null from a failed creation draws nothing. A null framePen means fill. Otherwise cx is the
// width of the vertical strokes and cy the height of the horizontal ones.
void XPortDrawer::PaintRegion(HRGN region, XRGB colour, const XSize* framePen) {
  if (!region) return;
  HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  if (framePen) FrameRgn(m_dc, region, brush, framePen->cx, framePen->cy);
  else FillRgn(m_dc, region, brush);
  DeleteObject(brush);
  DeleteObject(region);
}

void XPortDrawer::FrameRect(const XRect& r, XRGB colour, const XSize& pen, int) {
  PaintRegion(CreateRectRgn(r.left, r.top, r.right, r.bottom), colour, &pen);
}

void XPortDrawer::FillRect(const XRect& rect, XRGB colour, int) {
  HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  const RECT r = rect.ToRECT();
  ::FillRect(m_dc, &r, brush);
  DeleteObject(brush);
}

void XPortDrawer::FrameRoundRect(const XRect& r, LONG cw, LONG ch, XRGB colour, const XSize& pen, int) {
  PaintRegion(CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, std::int16_t(cw), std::int16_t(ch)), colour,
              &pen);
}

void XPortDrawer::FillRoundRect(const XRect& r, LONG cw, LONG ch, XRGB colour, int) {
  PaintRegion(CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, std::int16_t(cw), std::int16_t(ch)), colour,
              nullptr);
}

void XPortDrawer::FrameEllipse(const XRect& r, XRGB colour, const XSize& pen, int) {
  PaintRegion(CreateEllipticRgn(r.left, r.top, r.right, r.bottom), colour, &pen);
}

void XPortDrawer::FillEllipse(const XRect& r, XRGB colour, int) {
  PaintRegion(CreateEllipticRgn(r.left, r.top, r.right, r.bottom), colour, nullptr);
}

void XPortDrawer::DrawText(const std::string& text, const XRect& rect, const XTextStyle& style) {
  if (text.empty()) return;
  // Colour and background mode are changed outside the try block, so they are put back even when
  // making the font throws.
  const COLORREF oldColour = SetTextColor(m_dc, ToColorRef(style.color));
  const int oldMode = SetBkMode(m_dc, TRANSPARENT);
  try {
    XFont font(style.font);
    HFONT oldFont = SelectObject(m_dc, font.GetSafeHandle());
    RECT r = rect.ToRECT();
    DrawTextA(m_dc, text.c_str(), -1, &r, DrawerTextFormat(style.format));
    // The old font goes back before the local XFont leaves scope, so the context does not keep a
    // font whose owner is gone.
    SelectObject(m_dc, oldFont);
  } catch (const CException&) {
    // No font: the text is not drawn.
  }
  SetBkMode(m_dc, oldMode);
  SetTextColor(m_dc, oldColour);
}

void XPortDrawer::DrawPixelMap(const XPixelMap& source, const XRect& sourceRect, const XRect& destRect,
                               const XRect* clip, int) {
  // A source without a DIB draws nothing. DrawRect takes the destination before the source, the
  // reverse of this method's order.
  if (CDibG* dib = source.GetDib()) dib->DrawRect(m_dc, destRect, sourceRect, clip);
}
