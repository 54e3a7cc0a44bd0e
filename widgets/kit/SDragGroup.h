// A drag group is a radio group whose selection follows the pointer while the mouse button is
// held: press on one item and drag across the others. It is the item list of every
// program-drawn menu, to which it reports the drag (press, hover, release); without a menu it
// only selects. Only items on a layer can be hit.
#pragma once
#include "framework/display/XTracker.h"
#include "widgets/kit/SRadioGroup.h"

class SDragGroup;
class SMenu;

// Follows one drag for the group: its begin, moves and end go to the group.
class SDragTracker : public XTracker {
 public:
  // The current tracker, on the pane; the pane begins it with the press under way.
  SDragTracker(SDragGroup& group, XBasicPane* pane);
  ~SDragTracker() override;

  void OnBegin(const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;

  // The group went away during the drag: the rest of the gesture does nothing.
  void ForgetGroup() { group_ = nullptr; }
  SDragGroup* GetGroup() const { return group_; }

 private:
  SDragGroup* group_;
};

class SDragButton : public SRadioButton {
 public:
  SDragButton(const SToggleSpec& spec, SDragGroup& group, XCmdTarget* target, XAnimationHost* layer);

  // Always taken. Enabled: the button turns on and a drag of its group starts; no click sound.
  int OnMouseDown(const XEvent& event) override;

 private:
  SDragGroup& dragGroup_;
};

class SDragGroup : public SRadioGroup {
 public:
  // Drag buttons from the toggle spec records, posting to the target; the drag goes to the menu
  // when there is one. Pointer moves without a button held select nothing by themselves.
  SDragGroup(int count, const SToggleSpec* specs, XCmdTarget* target, SMenu* menu);
  // A drag of this group under way lets go of it.
  ~SDragGroup() override;

  // Any button on a layer hit at the point.
  virtual bool HitTest(LONG x, LONG y);
  virtual void OnDragBegin(const XEvent& event);
  virtual void OnDragMove(const XEvent& event);
  virtual void OnDragEnd(const XEvent& event);
  // A pointer move without a button held: the menu hears of it; with selectOnHover off the
  // item under the pointer becomes the selection (none off the items). 1 when it selected.
  virtual int HoverAt(const XEvent& event);

  // Starts a drag of the group on the pane of the layer, unless one is under way already.
  void StartDrag(XAnimationLayer* layer);
  // The first enabled button on a layer hit at the point, or -1.
  int EnabledButtonAt(const XPoint& point) const;

  void SetSelectOnHover(int on) { selectOnHover_ = on; }
  int GetSelectOnHover() const { return selectOnHover_; }
  SMenu* GetMenu() const { return menu_; }

 private:
  int selectOnHover_ = 1;
  SMenu* menu_;
};
