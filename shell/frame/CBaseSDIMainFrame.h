// The reusable base of the full-screen frame: a popup window without caption, border or menu
// over the whole screen (2 pixels beyond each edge on the Windows 95 family, so that no border
// of the display shows), the display switched to the frame's own mode while the program is
// active, the view centred in the client area at the size the module asks for, and a
// background picture tiled around it.
#pragma once
#include "platform/dialogs/CFrameWnd.h"

class CBaseSDIMainFrame : public CFrameWnd {
 public:
  CBaseSDIMainFrame();
  ~CBaseSDIMainFrame() override;

  // The id of the bitmap tiled around the view; 0: the class library's erase.
  virtual UINT GetBackgroundBitmapId() const { return 0; }
  // The display mode to ask for at `index` (1 to 3), `size` preset to the screen's and `bits`
  // to 0; 0 when there is none at that index.
  virtual int GetDisplayMode(int index, SIZE& size, int& bitsPerPixel) const;

  // Popup with clipped children over the full-screen rectangle, without the document's name in
  // the title.
  BOOL PreCreateWindow(platform::CREATESTRUCT& cs) override;
  // The class library's loading; a menu of the resources is never shown.
  BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) override;
  // Centres the view (child AFX_IDW_PANE_FIRST) at the wanted size in the client area.
  void RecalcLayout(BOOL notify = TRUE) override;

  // Unless forced, nothing when resizing is not allowed or nothing changes. Covering: every
  // control bar hidden and the window over the full-screen rectangle; not covering: the bars
  // shown and the window clipped to that rectangle.
  void SetCoverDesktop(bool cover, bool forced);
  // Switches the display to the frame's mode (on) or back (off) on the Windows 95 family with
  // auto size set; answers 1 when the state asked for is the state recorded.
  int SetAutoSize(bool on);
  // The module's view size is known: recorded, and the view centred at it.
  void ResizeToView(int width, int height);

  // The full-screen rectangle: the screen, and 2 pixels beyond each edge on the Windows 95
  // family while covering the desktop.
  RECT FullScreenRect() const;
  SIZE GetWantedViewSize() const { return wanted_; }
  bool AllowsResizing() const { return allowResizing_; }
  bool CoversDesktop() const { return coverDesktop_; }
  bool AutoSizeState() const { return autoSizeState_; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(HDC dc) override;
  void OnPaint() override;
  BOOL OnQueryNewPalette() override;
  void OnPaletteChanged(CWnd* changer) override;

 protected:
  // WM_ACTIVATEAPP: the default handling, then the display mode follows the activation.
  virtual void OnActivateApp(bool active);
  // WM_SYSCOMMAND; answers whether the command was ignored.
  virtual bool OnSysCommand(WPARAM command);

  bool popupStyle_ = true;
  bool allowResizing_ = false;
  bool coverDesktop_ = true;
  bool autoSize_ = true;

 private:
  void PlaceOverScreen(bool cover);
  void ShowControlBars(bool show);

  bool autoSizeState_ = false;
  bool skipNextAutoSize_ = false;
  bool centreView_ = true;
  bool inLayout_ = false;
  SIZE wanted_{0, 0};
};
