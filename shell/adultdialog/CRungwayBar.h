// The owner-drawn rungway bar of the adult dialog's Activity Settings page: an activity's bar
// picture (one cell per topic letter, the last cell wider) with a thumb on the current topic.
// It takes over a scroll-bar control of the page's template, whose scroll range becomes
// 1 .. topics + 2 (position p shows topic p - 1). The thumb may stand between two steps, as
// far into the step as the record's rung is into its topic (rung / rung count); moving the
// bar clears that fraction. The mouse drags the thumb, or steps towards a press beside it
// (repeating while held: 350 ms, then every 150 ms); Left and Right step; Up and Down send
// 1550 to the parent.
//
// All bars share one palette and three 15 x 24 thumb pictures (126 with the focus, 125
// without, 127 pressed; index 0 is transparent), loaded by each page's constructor and kept
// until the program ends.
#pragma once
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "platform/dialogs/CControls.h"
#include "shell/adultdialog/DialogPicture.h"

class CRungwayBar : public CScrollBar {
 public:
  enum ThumbState { kFocused = 0, kUnfocused = 1, kPressed = 2 };
  static constexpr int kThumbWidth = 15, kThumbHeight = 24;
  static constexpr int kBarTop = 3;
  static constexpr UINT_PTR kFirstRepeatTimer = 1, kRepeatTimer = 2;
  static constexpr UINT kFirstRepeatMs = 350, kRepeatMs = 150;

  // Loads (again) the shared palette and thumbs.
  static void LoadSharedArt();
  // Deletes them (program exit).
  static void FreeSharedArt();
  static CPalId& SharedPalette();

  // The bar of bitmap `barPicture`; thumb span 3.
  explicit CRungwayBar(UINT barPicture);
  ~CRungwayBar() override;

  // Takes over control `id` of `parent`, sized to the back buffer (bar width + 1 by the larger
  // of bar height + 6 and the thumb's height). A position outside the range becomes 1.
  BOOL Create(UINT id, CWnd* parent, int topicCount, int position);
  // Clears the rung fraction; clamps the position into the range; when not forced and
  // unchanged, nothing more; otherwise stores it (and the scroll position), invalidating with
  // redraw. The old position.
  int SetPos(int position, BOOL redraw, BOOL force);
  // The position limited to the topic count (the wide last cell is the last topic).
  int GetPos();
  // The fraction of a step the thumb stands at: rung / rung count (0: none).
  void SetRung(int rung, int rungCount);
  int GetRung() const { return rung_; }
  int GetRungCount() const { return rungCount_; }

  int GetTopicCount() const { return topicCount_; }
  float GetPixelsPerStep() const { return pixelsPerStep_; }
  int GetThumbX() const { return thumbX_; }
  int GetThumbState() const { return thumbState_; }
  int GetStoredPosition() const { return position_; }
  const CDibG& GetBackBuffer() const { return buffer_; }
  // Repaints the control; with `recompute` the thumb is placed from the position first.
  void Redraw(bool recompute);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT p) override;
  void OnLButtonDblClk(UINT flags, POINT p) override;
  void OnMouseMove(UINT flags, POINT p) override;
  void OnLButtonUp(UINT flags, POINT p) override;
  void OnTimer(UINT_PTR id) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override;
  BOOL OnQueryNewPalette() override;
  void OnPaletteChanged(CWnd* changer) override;

 private:
  int Minimum() const { return 1; }
  int Maximum() const { return topicCount_ + 2; }
  bool OnThumb(POINT p) const;
  bool OnBar(POINT p) const;
  // One step towards the point (from the position limited as GetPos limits it).
  void StepTowards(POINT p);
  void Step(int delta);
  void StopTimer();
  void SetThumb(ThumbState state);
  void Compose(bool recompute);
  void Paint(HDC dc, bool recompute);

  DialogPicture bar_;
  CDibG buffer_;
  int thumbX_ = 0;
  int thumbState_ = kUnfocused;
  int position_ = 1;
  int rung_ = 0;
  int rungCount_ = 0;
  int thumbSpan_ = 3;
  float pixelsPerStep_ = 0;
  int topicCount_ = 1;
  bool repeating_ = false;
  UINT_PTR timer_ = 0;
  POINT lastPoint_{};
  int grabX_ = 0;
  bool dragging_ = false;
};
