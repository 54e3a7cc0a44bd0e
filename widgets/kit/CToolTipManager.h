// Tool tips: a small speech balloon with a short text that appears when the pointer rests on a
// registered animation (a button, a tool, a building). A module that wants them makes one
// manager with its main pane, registers animations with the string-table id of their text,
// makes the balloon once on an animation layer, and feeds the manager the pane's moves and
// presses.
//
// A tip shows at the first firing of the 500 ms timer once the pointer has rested on it for
// 500 ms, and then not again until the pointer has left it (a press on a tip blocks it the same
// way). The balloon is one of eight pictures (balloon style + 0 .. 7), chosen so that its tail
// points at the animation and the whole balloon stays inside the pane where one of the first
// three shapes tried fits; texts 96 pixels wide or more take the wide shapes.
//
// The manager does not own the animations: remove a tip (RemoveTip) before its animation goes.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XTimer.h"
#include "widgets/text/CTextBox.h"

#include <memory>
#include <vector>

class XAnimation;
class XAnimationLayer;
class CToolTipManager;

class CToolTip {
 public:
  CToolTip(XAnimation* animation, UINT stringId, const XPoint* anchor);
  virtual ~CToolTip() = default;

  // The point the balloon's tail points at: the anchor from the animation's top-left corner,
  // else the centre of its bounds.
  XPoint TargetPoint() const;

  XAnimation* animation;
  UINT stringId;
  XPoint anchor{0, 0};
  int hasAnchor = 0;
  int enabled = 1;
};

// The balloon: a fixed-frame box whose background is the chosen balloon picture.
class CTTTextBox : public CTextBox {
 public:
  static constexpr XRect kFirstFrame{0, 0, 121, 63};
  static constexpr XRect kFirstTextRect{33, 6, 93, 41};
  static constexpr BYTE kJustification = 0x44;

  CTTTextBox(XAnimationLayer* layer, LONG fontId, BYTE textColour, LONG balloonStyle);

  BYTE GetTextColour() const { return textColour_; }
  LONG GetBalloonStyle() const { return balloonStyle_; }
  LONG GetFontId() const { return fontId_; }

 private:
  BYTE textColour_;
  LONG balloonStyle_;
  LONG fontId_;
};

class CToolTipTimer : public XTimer {
 public:
  explicit CToolTipTimer(CToolTipManager* manager);
  void Fire() override;

 private:
  CToolTipManager* manager_;
};

class CToolTipManager {
 public:
  static constexpr int kDelayMs = 500;
  // Texts at least this wide take the wide balloons.
  static constexpr LONG kWideText = 96;

  struct Shape {
    XSize size;
    XRect textRect;
    XPoint anchor;  // the tip of the tail, in balloon coordinates
  };
  static const Shape kShapes[8];

  CToolTipManager(BYTE textColour, LONG balloonStyle);
  ~CToolTipManager();
  CToolTipManager(const CToolTipManager&) = delete;
  CToolTipManager& operator=(const CToolTipManager&) = delete;

  // Makes the hidden balloon on the layer, in front of everything, and enables the manager.
  void CreateBalloon(XAnimationLayer* layer, LONG fontId);
  // A tip for the animation at the front of the list (anchor null: the bounds' centre).
  void AddTip(XAnimation* animation, UINT stringId, const XPoint* anchor = nullptr);
  // The first tip of the animation goes (null: nothing); the balloon hides.
  void RemoveTip(XAnimation* animation);
  void RemoveAllTips();
  // Every move and press of the module's pane, in its coordinates.
  void OnMouseMove(const XPoint& point);
  void OnMouseDown(const XPoint& point);
  void Enable() { enabled_ = 1; }
  void Disable();
  void EnableAllTips();
  void DisableAllTips();

  // The timer's firing: shows the pending balloon once its time has come.
  void OnTimer();
  // The shape that shows a balloon pointing at `target` in a pane of that size: from `first`
  // the first of three that fits, else the fourth untested.
  static int ChooseShape(int first, const XPoint& target, const XSize& pane);

  CTTTextBox* GetBalloon() const { return balloon_.get(); }
  bool IsBalloonShown() const { return shown_ != 0; }
  const CToolTip* GetCurrentTip() const { return current_; }
  const CToolTip* GetBlockedTip() const { return blocked_; }
  bool IsEnabled() const { return enabled_ != 0; }
  int GetShownShape() const { return shape_; }
  CToolTipTimer& GetTimer() { return timer_; }
  std::size_t GetTipCount() const { return tips_.size(); }

 private:
  CToolTip* FindTip(const XPoint& point) const;
  void HideBalloon();
  void PlaceBalloon(const CToolTip& tip);
  void ApplyShape(int index, const XPoint& target);

  std::vector<std::unique_ptr<CToolTip>> tips_;  // newest first
  CToolTipTimer timer_;
  DWORD showTime_ = 0;
  CToolTip* current_ = nullptr;
  CToolTip* blocked_ = nullptr;
  std::unique_ptr<CTTTextBox> balloon_;
  int delay_ = kDelayMs;
  int shown_ = 0;
  int enabled_ = 0;
  XPoint lastPoint_{0, 0};
  BYTE textColour_;
  LONG balloonStyle_;
  int shape_ = -1;
};
