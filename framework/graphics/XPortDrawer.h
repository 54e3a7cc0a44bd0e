// The drawer on a window or printer device context, through GDI. Lines leave out their last
// point and frames stay inside their rectangle, as GDI draws them. Origin and clip changes stay
// on the context; pens, brushes, fonts and text state are restored after each call.
#pragma once
#include "framework/graphics/XDrawer.h"
#include "platform/gdi/GdiObject.h"
#include "platform/windows/Messages.h"
#include "platform/base/WinTypes.h"

class XBasicPane;
class XWindow;

class XPortDrawer : public XDrawer {
 public:
  // Draws on a given context, which stays the caller's.
  explicit XPortDrawer(HDC dc) : m_dc(dc) {}
  // The same with the origin at the pane's place in its window (none: origin unchanged).
  XPortDrawer(HDC dc, XBasicPane* pane);
  // Draws on the context of the pane's window (XWindow::GetDC: the application palette is
  // selected) with the origin at the pane's place in it; without a window there is no context
  // and the drawer draws nothing. The context goes back to the window with the drawer.
  explicit XPortDrawer(XBasicPane* pane);
  // Draws on the framework window's context, origin unchanged; given back with the drawer.
  explicit XPortDrawer(XWindow* window);
  // Draws on the window's context, with the application palette selected when there is one;
  // the context goes back to the window when the drawer is destroyed.
  explicit XPortDrawer(HWND window);
  ~XPortDrawer() override;
  XPortDrawer(const XPortDrawer&) = delete;
  XPortDrawer& operator=(const XPortDrawer&) = delete;

  HDC GetDC() const { return m_dc; }
  HWND GetWindow() const { return m_window; }
  // Origin := the pane's origin in its window.
  void SetOriginToPane(const XBasicPane& pane);

  XSize GetSize() override;
  XPoint GetOrigin() override;
  void SetOrigin(const XPoint& p) override;
  void OffsetOrigin(const XPoint& d) override;
  void ResetClip() override;
  void SetClipRegion(const CRegion& region) override;
  void SetClipRect(const XRect& rect) override;
  int ExcludeClipRect(const XRect& rect) override;
  int IntersectClipRect(const XRect& rect) override;
  XRect GetClipBox() override;
  bool RectVisible(const XRect& rect) override;
  bool PtVisible(const XPoint& p) override;
  void DrawLine(const XPoint& from, const XPoint& to, XRGB colour, int mode) override;
  void FrameRect(const XRect& rect, XRGB colour, const XSize& pen, int mode) override;
  void FillRect(const XRect& rect, XRGB colour, int mode) override;
  void FrameRoundRect(const XRect& rect, LONG cornerWidth, LONG cornerHeight, XRGB colour,
                      const XSize& pen, int mode) override;
  void FillRoundRect(const XRect& rect, LONG cornerWidth, LONG cornerHeight, XRGB colour,
                     int mode) override;
  void FrameEllipse(const XRect& rect, XRGB colour, const XSize& pen, int mode) override;
  void FillEllipse(const XRect& rect, XRGB colour, int mode) override;
  void DrawText(const std::string& text, const XRect& rect, const XTextStyle& style) override;
  // The source map's DIB draws itself onto the context.
  void DrawPixelMap(const XPixelMap& source, const XRect& sourceRect, const XRect& destRect,
                    const XRect* clip, int flags) override;

 private:
  void PaintRegion(HRGN region, XRGB colour, const XSize* framePen);

  HDC m_dc = nullptr;
  HWND m_window = nullptr;
  // The context came from GetDC (or the framework window's, which is GetDC on its view with
  // the application palette selected) and goes back to the window it came from.
  bool m_released = false;
};

// The GDI colour of an XRGB.
constexpr COLORREF ToColorRef(XRGB c) { return RGB(c.red, c.green, c.blue); }
