// The buttons that open program-drawn menus. SMenuActivationButton is the owner toggle: a press
// turns it on, opens its menu and goes on as a drag over the menu's items, so that the same
// gesture can choose an item. SMenuOwnerButton holds its own menu (an SOwnedMenu) and the index
// of the current item; SMenuStateButton shows the current item's picture (the colour, width
// and mode choosers of the activities derive from it).
#pragma once
#include "widgets/kit/SMenu.h"
#include "widgets/kit/SToggleButton.h"

#include <memory>
#include <vector>

class SMenuActivationButton : public SToggleButton {
 public:
  SMenuActivationButton(const SToggleSpec& spec, XCmdTarget* target, XAnimationHost* layer);
  // The menu forgets its owner.
  ~SMenuActivationButton() override;

  // Without a menu: not taken. Disabled: taken, nothing opens. Else the button turns on, the
  // menu opens (on this button's layer when it has none) and a drag over its items starts with
  // this press; no click sound.
  int OnMouseDown(const XEvent& event) override;

  void SetMenu(SMenu* menu) { menu_ = menu; }
  SMenu* GetMenu() const { return menu_; }

 protected:
  using SToggleButton::SToggleButton;

 private:
  SMenu* menu_ = nullptr;
};

class SMenuOwnerButton : public SMenuActivationButton {
 public:
  static constexpr LONG kChangeCommand = CommandId('C', 'H', 'N', 'G');

  // The current item's index; -1: none.
  virtual void SetIndex(int index);
  int GetIndex() const { return currentIndex_; }
  LONG GetChangeCommand() const { return changeCommand_; }
  void SetChangeCommand(LONG id) { changeCommand_ = id; }
  SOwnedMenu& GetOwnedMenu() { return *ownedMenu_; }

 protected:
  // A toggle without pictures of its own; its menu made from `menuSpec`, on the pane.
  SMenuOwnerButton(LONG onCommand, LONG offCommand, LONG x, LONG y, LONG disabledSprite, const SMenuSpec& menuSpec,
                   SKindaPane* pane, XAnimationHost* layer);
  ~SMenuOwnerButton() override;

  int currentIndex_ = -1;

 private:
  std::unique_ptr<SOwnedMenu> ownedMenu_;
  LONG changeCommand_ = kChangeCommand;
};

// A state button's spec record, in this order: its commands and position, the item pictures
// while pressed and while not (one per menu item), the first current item and the disabled
// picture.
struct SMenuStateSpec {
  LONG onCommand;
  LONG offCommand;
  LONG x;
  LONG y;
  const LONG* pressedImages;
  const LONG* normalImages;
  LONG initialIndex;
  LONG disabledSprite;
};

class SMenuStateButton : public SMenuOwnerButton {
 public:
  // The button at the state spec's place with its menu from the menu spec, posting to (and its
  // menu on) the pane; it shows the current item's picture.
  SMenuStateButton(const SMenuStateSpec& stateSpec, const SMenuSpec& menuSpec, SKindaPane* pane,
                   XAnimationHost* layer);

  // Closed (off): the item's normal picture, pressed its pressed one; open (on) the reverse. An
  // index outside the items shows no picture.
  LONG GetUpSprite() override;
  LONG GetDownSprite() override;
  // The index, and its picture shown.
  void SetIndex(int index) override;

 private:
  LONG ImageOf(const std::vector<LONG>& images) const;

  std::vector<LONG> pressedImages_;
  std::vector<LONG> normalImages_;
};
