// A radio group keeps one of its toggle buttons selected and tells its command target when the
// selection starts ('RADB'), moves ('RADC') or ends ('RADE'); the buttons post their own on and
// off commands as well. Everything is posted, so the target sees, after the current input
// event and in this order: the old button's off command, the group's notice, the new button's
// on command.
#pragma once
#include "framework/core/XPoint.h"
#include "widgets/kit/SKindaDialog.h"
#include "widgets/kit/SToggleButton.h"

#include <memory>
#include <vector>

class SRadioGroup;
class XAnimationLayer;

class SRadioButton : public SToggleButton {
 public:
  SRadioButton(const SToggleSpec& spec, SRadioGroup& group, XCmdTarget* target, XAnimationHost* layer);
  // The group forgets it.
  ~SRadioButton() override;

  // A release on the button: it becomes (or stops being) the group's selection, then flips.
  LONG GetCommand() override;
  // Switches the button on or off as a click would, posting what a click posts.
  void SetOn(int on);

  SRadioGroup& GetGroup() const { return group_; }

 private:
  SRadioGroup& group_;
};

class SRadioGroup {
 public:
  static constexpr LONG kFirstCommand = CommandId('R', 'A', 'D', 'B');
  static constexpr LONG kChangeCommand = CommandId('R', 'A', 'D', 'C');
  static constexpr LONG kClearCommand = CommandId('R', 'A', 'D', 'E');

  // An empty group. lockSelected: the selected button takes no clicks.
  SRadioGroup(XCmdTarget* target, int lockSelected);
  // A radio button from each of the toggle spec records, posting to the target, on no layer.
  SRadioGroup(int count, const SToggleSpec* specs, XCmdTarget* target, int lockSelected);
  // The buttons go with the group.
  virtual ~SRadioGroup();
  SRadioGroup(const SRadioGroup&) = delete;
  SRadioGroup& operator=(const SRadioGroup&) = delete;

  // Puts every button on the layer, moved by (dx, dy), as owned animations.
  virtual void Attach(LONG dx, LONG dy, XAnimationLayer* layer);
  // Takes them off again, back where they were.
  virtual void Detach();
  // Post the group's notices to the target (the index is for subclasses).
  virtual void NotifyFirst(int index);
  virtual void NotifyChange(int index);
  virtual void NotifyCleared();

  // -1: the selection is cleared (the selected button turned off); another index: that button
  // becomes the selection and turns on. Out of range: nothing.
  void Select(int index);
  // The next (previous) enabled button after (before) the selected one, wrapping round.
  void SelectNext();
  void SelectPrevious();
  int GetSelectedIndex() const;
  SRadioButton* GetSelected() const { return selected_; }

  // The group's own change of selection (its buttons call it).
  void SetSelection(SRadioButton* button);
  // A button being deleted by someone else (the layer it is on, going with its pane): the
  // group lets go of it without deleting it again.
  void ForgetButton(SRadioButton* button);

  int GetButtonCount() const { return static_cast<int>(buttons_.size()); }
  SRadioButton* GetButton(int index) const { return buttons_[std::size_t(index)].get(); }
  int IndexOf(const SRadioButton* button) const;
  XAnimationLayer* GetLayer() const { return layer_; }
  XCmdTarget* GetTarget() const { return target_; }
  const XPoint& GetOffset() const { return offset_; }
  bool IsLockSelected() const { return lockSelected_ != 0; }

 protected:
  // Appends a button the group owns; answers it.
  SRadioButton* AddButton(std::unique_ptr<SRadioButton> button);

 private:
  void Step(int direction);

  XCmdTarget* target_;
  XAnimationLayer* layer_ = nullptr;
  int lockSelected_;
  SRadioButton* selected_ = nullptr;
  std::vector<std::unique_ptr<SRadioButton>> buttons_;
  XPoint offset_{0, 0};
  bool deleting_ = false;
};
