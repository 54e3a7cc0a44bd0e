// The topics dialog of the Activity Settings page: a picture of all the topics of one activity
// in two columns (TopicDib), the chosen topic drawn from the picture's highlighted copy. A
// click, a drag, the arrows, Home, End, Page Up, Page Down and the topic letters choose a
// topic, and the activity's rungway bar follows at once (losing its rung fraction). OK keeps
// the choice (the page writes it when it next saves); Cancel puts the bar back as it was,
// fraction included.
#pragma once
#include "framework/graphics/CPalId.h"
#include "platform/dialogs/CDialog.h"
#include "shell/adultdialog/DialogPicture.h"

class CRungwayBar;

class TopicDib : public CWnd {
 public:
  // The topics of `activity` (0 Vertexia, 1 Quizzara, 2 Gizmoloft) driving `bar`, from the
  // bar's topic and fraction.
  TopicDib(int activity, CRungwayBar* bar);
  ~TopicDib() override;

  bool IsLoaded() const { return topics_.IsLoaded() && highlight_.IsLoaded(); }
  SIZE PictureSize() const { return SIZE{topics_.Width(), topics_.Height()}; }
  int GetTopic() const { return topic_; }
  int TopicCount() const;
  // Outside the topics: with clamp the nearest end, without it nothing. An unchanged topic
  // changes nothing (so the bar keeps its fraction).
  void SelectTopic(int topic, bool clamp);
  // The topic's cell in the picture, and the topic under a point (clamped into the columns).
  RECT CellOf(int topic) const;
  int TopicAt(POINT p) const;
  // Cancel: the first topic again, the bar's fraction back.
  void Restore();

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT p) override;
  void OnMouseMove(UINT flags, POINT p) override;
  void OnLButtonUp(UINT flags, POINT p) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override;
  BOOL OnQueryNewPalette() override;
  void OnPaletteChanged(CWnd* changer) override;

 private:
  int Column(int topic) const { return topic < column1_ ? 0 : 1; }
  int Row(int topic) const { return topic < column1_ ? topic : topic - column1_; }
  int ColumnCount(int column) const;
  void DrawCell(HDC dc, int topic, bool chosen);

  int activity_;
  int topic_ = 0;
  int initialTopic_ = 0;
  int initialRung_ = 0;
  int initialRungCount_ = 0;
  CRungwayBar* bar_;
  RECT firstCell_[2]{};
  int rowHeight_ = 15;
  int column1_ = 13;
  CPalId palette_;
  DialogPicture topics_;
  DialogPicture highlight_;
  POINT offset_{0, 0};
};

class TopicsDialog : public CDialog {
 public:
  static constexpr int kPictureTop = 30;

  TopicsDialog(int activity, CRungwayBar* bar, CWnd* parent);
  ~TopicsDialog() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  TopicDib& Picture() { return picture_; }

 private:
  int activity_;
  TopicDib picture_;
};
