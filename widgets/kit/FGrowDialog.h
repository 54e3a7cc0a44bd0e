// The level-ladder dialog: the program-drawn modal dialog in which a child, when allowed, moves
// along an activity's rungway. A ladder strip with a thumb (FGrowBar), an optional two-column
// list of the topics (FGrowTopics), and OK, Cancel and Topics buttons. Each activity makes one,
// keeps it and opens it centred when the child asks; the shell cancels it when the adult locks
// the rungways (CloseGrowDialogIfLocked, which reads the child's own "Allow Access").
//
// Each opening edits a fresh copy of the caller's record; only OK (after a change) copies it
// back, and the copy itself never saves, so a cancelled edit leaves both the caller's record and
// the stored progress as they were.
//
// Pictures, numbered from the dialog's base id: + 1 the ladder's thumb, + 2 the background with
// the list hidden, + 3 with it shown, + 4 the topic list, + 5 the list with every row
// highlighted, + 6 / + 7 OK up and down, + 8 / + 9 Cancel, + 10 / + 11 Topics, + 12 the shade
// when the caller gives none.
//
// Keys: Enter and Escape as in every modal dialog; O, C and T for OK, Cancel and Topics; Page
// Up, Page Down, End, Home and the arrows move along the topics (by columns of 13 while the list
// shows). The keys it acts on are taken.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XTracker.h"
#include "widgets/kit/RungwayProgress.h"
#include "widgets/kit/SModalDialog.h"

#include <memory>

class FGrowDialog;
class SButton;
class XPixelMap;
class XPooledChannel;
class XSoundChannel;

// The ladder's thumb: a press starts its drag.
class FGrowBar : public XSpriteAnimation {
 public:
  FGrowBar(FGrowDialog* dialog, LONG thumbId, int positions);
  int OnMouseDown(const XEvent& event) override;

  // The thumb for rung `index` and slide `slide`, the dialog at `offset`.
  void PlaceFor(int index, int slide, const XPoint& offset);
  // The thumb's place (before its drawing offset) in pane coordinates.
  XPoint GetThumbPlace() const;
  // Shows the thumb with its place at `place` (pane coordinates).
  void MoveThumbTo(const XPoint& place);
  // The rung under a thumb placed at x (pane coordinates).
  int IndexAt(LONG x) const;
  // The strip's left edge and the thumb's furthest place, in pane coordinates.
  LONG StripLeft() const { return offset_.x + kOriginX; }
  LONG LastPlace() const { return StripLeft() + length_ - ThumbWidth() + 3; }

  int GetIndex() const { return index_; }
  int GetPositions() const { return positions_; }
  const XPoint& GetOffset() const { return offset_; }
  void SetOffset(const XPoint& offset) { offset_ = offset; }
  LONG ThumbWidth() const { return GetSize().cx; }
  FGrowDialog* GetDialog() const { return dialog_; }

  static constexpr LONG kOriginX = 17, kOriginY = 85;
  static constexpr LONG kRungSpacing = 13;
  static constexpr LONG kAreaWidth = 365, kAreaHeight = 18;
  static constexpr XPoint kDrawOffset{-3, -3};

 private:
  FGrowDialog* dialog_;
  XPoint offset_{0, 0};
  int positions_;
  LONG length_;
  int index_ = 0;
};

// The topic list: its picture with the selected row highlighted.
class FGrowTopics : public XSpriteAnimation {
 public:
  FGrowTopics(FGrowDialog* dialog, LONG listId, LONG highlightId, int count);
  ~FGrowTopics() override;
  int OnMouseDown(const XEvent& event) override;
  void Draw(XDrawer& drawer, const XRect& clip) override;

  void SetSelection(int selection);
  int GetSelection() const { return selection_; }
  FGrowDialog* GetDialog() const { return dialog_; }
  // The topic of a point (pane coordinates) over the list, clamped to the topics.
  int TopicAt(const XPoint& point) const;
  // The highlight rectangle of a row, relative to the list.
  static XRect RowRect(int row);

  static constexpr LONG kOriginX = 17, kOriginY = 127;
  static constexpr LONG kRowHeight = 15, kRowsPerColumn = 13, kColumnWidth = 186;

 private:
  FGrowDialog* dialog_;
  LONG highlightId_;
  int count_;
  int selection_ = 0;
  std::unique_ptr<XPixelMap> highlight_;
};

class FGrowBarTracker : public XTracker {
 public:
  FGrowBarTracker(FGrowBar* bar, const XEvent& press);
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;

 private:
  void Follow(const XEvent& event, bool release);
  FGrowBar* bar_;
  XPoint grab_;
};

class FGrowTopicsTracker : public XTracker {
 public:
  explicit FGrowTopicsTracker(FGrowTopics* topics);
  void OnBegin(const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;

 private:
  FGrowTopics* topics_;
};

class FGrowDialog : public SModalDialog {
 public:
  static constexpr LONG kTopicsCommand = CommandId('T', 'O', 'P', 'B');
  static constexpr XPoint kOkUp{225, 138}, kCancelUp{323, 138};
  static constexpr XPoint kOkDown{225, 341}, kCancelDown{323, 341};
  static constexpr XPoint kTopicsAt{324, 22};

  // shadeId 0: the dialog's own (baseId + 12). The record stays the caller's; closeCommand is
  // sent down the chain when the dialog has closed. An extra animation of the pane counts as
  // part of the dialog.
  FGrowDialog(SKindaPane* pane, XAnimationLayer* layer, LONG shadeId, LONG baseId, LONG closeCommand,
              RungwayProgress* record, XAnimation* extraAnimation = nullptr);
  ~FGrowDialog() override;

  void SetClickSound(LONG sound);
  void SetSoundChannel(XSoundChannel* channel);

  // Centred as if the topic list were shown.
  void CenterInPane() override;
  // The ladder and the list go on the layer with the working copy made afresh.
  void Register() override;
  void Unregister() override;
  // 'TOPB' shows or hides the list; the rest as in every modal dialog.
  int OnCommand(LONG id, LPARAM data) override;
  // Nothing changed: as Cancel. Otherwise the working topic and slide go to the caller's record.
  void OnOK() override;
  // A press on the ladder's strip, not on its thumb, chooses that rung.
  int OnMouseDown(const XEvent& event) override;
  int OnKeyDown(XEvent& event) override;

  // Shows or hides the topic list.
  void ToggleTopics();
  // The rung i (clamped): the thumb (unless asked not to move it), the list's selection, the
  // working record's topic with slide 0; the pane repaints at once.
  void ChooseRung(int index, bool moveThumb);

  const RungwayProgress& GetWorking() const { return working_; }
  RungwayProgress* GetCallerRecord() const { return callerRecord_; }
  int IsListShown() const { return listShown_; }
  int IsChanged() const { return changed_; }
  LONG GetBaseId() const { return baseId_; }
  FGrowBar& GetBar() { return *bar_; }
  FGrowTopics& GetTopics() { return *topics_; }
  SButton* GetOkButton() const { return okButton_; }
  SButton* GetCancelButton() const { return cancelButton_; }
  SButton* GetTopicsButton() const { return topicsButton_; }
  int TopicCount() const;

 protected:
  void Abandon() override;

 private:
  void PlaceButtons();
  void ShowList(bool show);
  XPoint PaneOffset() const;
  // Where the dialog's children stand in their layer's coordinates (the position while they
  // are on the layer, else the origin).
  XPoint ChildOffset() const;
  void TakeOffLayer();

  std::unique_ptr<FGrowBar> bar_;
  std::unique_ptr<FGrowTopics> topics_;
  RungwayProgress working_;
  RungwayProgress* callerRecord_;
  SButton* okButton_ = nullptr;
  SButton* cancelButton_ = nullptr;
  SButton* topicsButton_ = nullptr;
  LONG baseId_;
  int listShown_ = 0;
  int changed_ = 0;
  bool registered_ = false;
};

// The dialog made last that still lives, or null.
FGrowDialog* GetCurrentGrowDialog();
// Cancels the current dialog when it is open and the child's own Rungways "Allow Access" is 0.
void CloseGrowDialogIfLocked();
// The same, by the name the Plaza uses.
inline void CloseRungwayDialogIfLocked() { CloseGrowDialogIfLocked(); }
