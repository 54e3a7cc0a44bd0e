// Push buttons among text and text sprites. A text button is a text sprite on the current
// text environment's layer that shows pressed and released faces, clicks, and posts its
// command id to the pane of its layer when released over it; it also answers a virtual-key or
// character shortcut. CTextBoxSpriteButton draws its three faces from consecutive pictures
// (id, id + 1 pressed, id + 2 disabled). The maze, the academy and the movie maker derive their
// buttons from these.
//
// A press always shows the pressed face for at least 133 ms (the release waits, without
// pumping messages, on the platform's clock). A press that ends off the button, or on a button
// without a command, posts kFailedPress (999777) instead. A press on a disabled button is
// taken and does nothing.
#pragma once
#include "framework/display/XEvent.h"
#include "framework/display/XTimer.h"
#include "widgets/text/CTextSpriteAnimation.h"
#include "widgets/text/CTextSpriteTracker.h"

#include <memory>

class CTextButtonBase : public CTextSpriteAnimation {
 public:
  static constexpr LONG kFailedPress = 999777;
  static constexpr int kHoldIntervalMs = 30;
  static constexpr int kHoldDelayMs = 133;
  // How the button was last pressed.
  static constexpr int kNotPressed = 0, kByShortcut = 1, kByMouse = 2;

  // On the current text environment's layer, with a blank map of the rectangle's size; not
  // draggable. A 0 shortcut or sound is none.
  CTextButtonBase(const XRect& rect, LONG clickSound, LONG command, LONG virtualKey, LONG character);

  // Unless a drag takes the press, a button not showing its disabled face clicks and starts
  // its press tracker. Always 1.
  int OnMouseDown(const XEvent& event) override;
  // A key whose character or virtual key matches a shortcut (0 never matches): the button
  // records it, runs Click and answers 1 (the caller acts on GetCommand). Else 0.
  virtual int OnKey(const XEvent& event);
  virtual LONG GetCommand() { return command_; }
  // The pressed face, repainted at once, for 133 ms, then the released face. Answers what
  // ShowUp answered.
  virtual int Click();
  // The faces; each answers 1 when the face changed and the pane must repaint. None here.
  virtual int ShowUp() { return 0; }
  virtual int ShowDown() { return 0; }
  virtual int ShowDisabled() { return 0; }
  virtual int IsUp() { return 0; }
  virtual int IsDown() { return 0; }
  virtual int IsDisabled() { return 0; }
  // Posts the command id to the pane of the button's layer.
  virtual void SendCommand();

  // The pane of the button's layer (null: none); and its repaint at once.
  XBasicPane* GetButtonPane() const;
  void RepaintPane() const;
  // Posts a command to the pane of the button's layer.
  void PostToPane(LONG command) const;
  void RecordMousePress(const XEvent& event);

  LONG GetVirtualKey() const { return virtualKey_; }
  LONG GetCharacter() const { return character_; }
  LONG GetClickSound() const { return clickSound_; }
  void SetClickSound(LONG sound) { clickSound_ = sound; }
  void SetCommand(LONG command) { command_ = command; }
  int GetPressedBy() const { return pressedBy_; }
  const XEvent& GetLastMouseEvent() const { return mouseEvent_; }
  const XEvent& GetLastKeyEvent() const { return keyEvent_; }

 private:
  LONG command_;
  LONG virtualKey_;
  LONG character_;
  XEvent mouseEvent_;
  XEvent keyEvent_;
  int pressedBy_ = kNotPressed;
  LONG clickSound_;
};

// A text button whose faces are three consecutive pictures.
class CTextBoxSpriteButton : public CTextButtonBase {
 public:
  // The rectangle takes the normal face's size at topLeft; the normal face is drawn at once.
  CTextBoxSpriteButton(const XPoint& topLeft, LONG faceId, void* opaque, LONG clickSound, LONG command,
                       LONG virtualKey, LONG character);

  int ShowUp() override { return SetFace(normal_); }
  int ShowDown() override { return SetFace(normal_ + 1); }
  int ShowDisabled() override { return SetFace(normal_ + 2); }
  int IsUp() override { return shown_ == normal_ ? 1 : 0; }
  int IsDown() override { return shown_ == normal_ + 1 ? 1 : 0; }
  int IsDisabled() override { return shown_ == normal_ + 2 ? 1 : 0; }
  // Draws the picture into the button's map (resized to it; id 0 hides the button). 1 when the
  // face changed.
  virtual int SetFace(LONG id);

  LONG GetShownFace() const { return shown_; }
  LONG GetNormalFace() const { return normal_; }
  void* GetOpaque() const { return opaque_; }

 private:
  void* opaque_;
  LONG normal_;
  LONG shown_ = -1;
};

class CTextBoxButtonTracker;

// The hold timer of a pressed text button.
class CTextBoxButtonTimer : public XTimer {
 public:
  CTextBoxButtonTimer(CTextBoxButtonTracker* tracker, int intervalMs);
  void Fire() override;

 private:
  CTextBoxButtonTracker* tracker_;
};

// A text button's press, from the press to the release: the pressed face while the pointer is
// over the button, the hold hook every timer tick once the pointer has stayed over it for more
// than the hold delay, and at the release the command or kFailedPress.
class CTextBoxButtonTracker : public CTextSpriteTracker {
 public:
  CTextBoxButtonTracker(const XEvent& press, CTextButtonBase* button, int intervalMs, int holdDelayMs);
  ~CTextBoxButtonTracker() override;

  void OnBegin(const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;
  // The button held down; nothing here (repeat buttons repeat their action).
  virtual void OnHold(const XEvent& event);
  virtual int IsPressed() { return pressed_; }

  // A tick of the hold timer.
  void OnTimer();
  CTextButtonBase* GetButton() const;

 private:
  bool IsOver(const XPoint& point) const;

  DWORD holdRestart_;
  DWORD pressTime_;
  int interval_;
  int holdDelay_;
  int pressed_ = 0;
  XEvent last_;
  std::unique_ptr<CTextBoxButtonTimer> timer_;
};
