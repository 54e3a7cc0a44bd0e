// The program-drawn pop-up menu: a dialog whose items are a drag group, opened by pressing its
// owner (a toggle that stays on while the menu is open). It works both ways: press the owner,
// drag onto an item and let go (the item is chosen at the release), or click the owner and
// then click an item. A click elsewhere, or Escape, closes it with nothing chosen. SOwnedMenu
// lives inside its owner button and has the owner show the chosen item ('CHNG' when the choice
// changed).
#pragma once
#include "widgets/kit/SDragGroup.h"
#include "widgets/kit/SKindaDialog.h"
#include "widgets/kit/SToggleButton.h"

#include <memory>

class SMenuActivationButton;
class SMenuOwnerButton;

// A menu's spec record, in this order: the position, the items (toggle spec records) and the
// background picture.
struct SMenuSpec {
  LONG x;
  LONG y;
  LONG itemCount;
  const SToggleSpec* items;
  LONG backgroundId;
};

class SMenu : public SKindaDialog {
 public:
  // The states of the gesture.
  enum State : int {
    kIdle = 0,    // closed
    kOpened = 1,  // opened by the press on the owner, still held, or just shown
    kLeft = 2,    // during that press the pointer has left the owner
    kSticky = 3,  // the press ended on the owner: open until the next click
  };

  // On the pane at (x, y) with the background picture; the items post their commands and
  // notices to the menu itself (which passes them on to the pane), and nothing is selected by
  // pointer moves alone. The owner's menu becomes this one.
  SMenu(const SMenuSpec& spec, SKindaPane* pane, XAnimationLayer* layer, SMenuActivationButton* owner);
  // The items go with the menu; the owner forgets it.
  ~SMenu() override;

  // Registered with the pane, state opened, the items shown at the menu's position.
  void Register() override;
  // Unregistered, state idle, the items taken off, the owner turned off (posting its command).
  void Unregister() override;
  // Escape deselects and closes; other keys are not taken.
  int OnKeyDown(XEvent& event) override;
  // The item under the pointer is the selection (none off the items). Taken.
  int OnMouseMove(const XEvent& event) override;
  // A press the pane found outside the menu, or a drag that did not begin on an item.
  int OnMouseDownOutside(const XEvent& event) override;

  // The drag's events, from the items.
  virtual void OnItemPress(const XEvent& event);
  virtual void OnItemHover(const XEvent& event);
  virtual void OnItemHoverOff(const XEvent& event);
  virtual void OnItemRelease(const XEvent& event);
  virtual void OnReleaseOutside(const XEvent& event);

  // Nothing selected, and closed (posted, animated when it opened with an animation).
  void DeselectAndClose();

  SDragGroup& GetItems() { return *items_; }
  SMenuActivationButton* GetOwner() const { return owner_; }
  // The owner went away first.
  void ForgetOwner() { owner_ = nullptr; }
  int GetState() const { return state_; }

 protected:
  void Abandon() override;
  void SetState(int state) { state_ = state; }
  // Registered and the items shown, without changing the state (an owned menu).
  void RegisterItems();

 private:
  bool IsOverOwner(const XPoint& point) const;
  bool OwnerIsFrontMostAt(const XPoint& point) const;

  std::unique_ptr<SDragGroup> items_;
  SMenuActivationButton* owner_;
  int state_ = kIdle;
};

// The menu inside its owner button: when it closes with an item chosen that differs from the
// owner's current one, the owner takes the new index and the menu sends the owner's change
// command ('CHNG') down its chain, with the menu as data.
class SOwnedMenu : public SMenu {
 public:
  SOwnedMenu(const SMenuSpec& spec, SKindaPane* pane, XAnimationLayer* layer, SMenuOwnerButton& ownerButton);

  // As the menu's, without setting the state.
  void Register() override;
  void Unregister() override;

  SMenuOwnerButton& GetOwnerButton() const { return ownerButton_; }

 private:
  SMenuOwnerButton& ownerButton_;
};
