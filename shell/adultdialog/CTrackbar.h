// The owner-drawn horizontal track bar of the adult dialog's Preferences page (the custom
// volume, 0..7, and the detail level, 0..4). It takes over a scroll-bar control of a dialog
// template, draws a sunken groove with tick marks and a small thumb picture (bitmap 1011: three
// 9 x 16 thumbs side by side, normal, pressed and focused), moves by mouse and by the Left and
// Right keys, snapping to the nearest step when a dragged thumb is let go, and tells its parent
// by three messages:
//   1550  the Up or Down key was pressed (wParam 0; the value does not change)
//   1551  the track bar took the keyboard focus (wParam 0)
//   1552  the value may have changed (wParam the value; only with notification on)
// Pixel positions inside the control: the track's left edge and the thumb's top centre the
// track in the client area; a step is (client width - 8) / (maximum - minimum) pixels.
#pragma once
#include "framework/graphics/CBitmapExt.h"
#include "platform/dialogs/CControls.h"
#include "shell/adultdialog/TrackbarMessages.h"

class CTrackbar : public CScrollBar {
 public:
  static constexpr UINT kThumbStripId = 1011;
  static constexpr int kThumbWidth = 9;
  static constexpr int kThumbHeight = 16;
  // The strip's three images.
  static constexpr int kNormalThumb = 0, kPressedThumb = 9, kFocusedThumb = 18;

  // Loads the thumb strip and decides the look: highlight lines on the Windows 95 family
  // (major version 4 or more).
  CTrackbar();
  ~CTrackbar() override;

  // Takes over control `id` of `parent`. A position of 0, or one outside the range, becomes
  // the minimum; a tick step of 0 is 1. 0 when the control cannot be taken over, else 1.
  BOOL Create(UINT id, CWnd* parent, int minimum, int maximum, int position, int tickStep, BOOL notify);

  int GetPos() const { return value_; }
  // A position outside the range answers -1 and changes nothing; else the old value. With
  // redraw the control is invalidated without erasing.
  int SetPos(int position, BOOL redraw);

  // The geometry, in pixels of the control's client area.
  int GetPixelsPerStep() const { return pixelsPerStep100_ / 100; }
  int GetTrackLeft() const { return trackLeft_; }
  int GetThumbTop() const { return thumbTop_; }
  // The thumb's left edge relative to the track's left edge.
  int GetThumbX() const { return thumbX_; }
  bool HasThreeDLook() const { return threeD_; }
  bool IsDragging() const { return dragging_; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT p) override;
  void OnLButtonDblClk(UINT flags, POINT p) override;
  void OnMouseMove(UINT flags, POINT p) override;
  void OnLButtonUp(UINT flags, POINT p) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override;

 private:
  int Minimum() const;
  int Maximum() const;
  int Span() const { return Maximum() - Minimum(); }
  int TrackLength() const { return Span() * GetPixelsPerStep(); }
  void PlaceThumb() { thumbX_ = (value_ - Minimum()) * GetPixelsPerStep(); }
  void Notify(UINT message, WPARAM wParam) const;
  void NotifyValue() const;
  void StepTowards(int x);
  // Paints the whole control onto `dc`.
  void Draw(HDC dc);
  void DrawGroove(HDC dc, HPEN penA, HPEN penB, bool enabled) const;
  void DrawTicks(HDC dc, HPEN penA, HPEN penB, HPEN highlight, bool enabled) const;
  // The strip's background takes the face colour (a flood fill from its pixel (0, 15)).
  void RecolourStrip(HDC stripDc) const;
  // One of the strip's images at the thumb's place x (relative to the track).
  void DrawThumbImage(HDC dc, int x, int image) const;
  void SaveUnder(HDC dc, int x) const;
  void RestoreUnder(HDC dc, int x) const;
  // Draws image `image` at the thumb straight onto the control, keeping the save-under.
  void ShowThumb(int image);

  int value_ = 0;
  int pixelsPerStep100_ = 0;
  HBITMAP saveUnder_ = nullptr;
  int thumbX_ = 0;
  int grabX_ = 0;
  int grabY_ = 0;
  CBitmapExt strip_;
  int tickStep_ = 1;
  BOOL notify_ = FALSE;
  int thumbTop_ = 0;
  int trackLeft_ = 0;
  bool threeD_ = false;
  bool dragging_ = false;
};
