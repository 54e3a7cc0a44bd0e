// The modal program-drawn dialog: while open it holds all of its pane's input (the pane's modal
// dialog), lays a tiled shade over the whole pane behind itself, answers Enter with its OK
// command and Escape with its cancel command, and keeps the command that ended it as its
// result. It is never one of the pane's registered dialogs.
//
// Dialogs that live inside it (the menus of its menu buttons, lying within its area) are its
// inner dialogs: while it holds the pane's input they get it first, as registered dialogs get
// it without a modal dialog, and they close with it.
#pragma once
#include "framework/display/XAnimation.h"
#include "framework/display/XSprite.h"
#include "widgets/kit/SKindaDialog.h"

// The shade: copies of one picture drawn with transparency over the pane's rectangle.
class SKindaShadow : public XAnimation {
 public:
  SKindaShadow(LONG shadeId, const XRect& rect);

  // Takes the picture and covers the rectangle with copies of it; nothing for a picture that
  // cannot be had or has no size.
  void Show(LONG imageId);
  // Drops the picture.
  void Hide();
  bool IsShown() const { return sprite_.HasImage(); }

  // Only the copies that meet the clip are drawn.
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override { return rect_; }
  // Never hit: the shade takes no press and hides nothing from the pointer tests.
  bool HitTest(LONG, LONG) override { return false; }

  LONG GetShadeId() const { return shadeId_; }
  int GetRows() const { return rows_; }
  int GetColumns() const { return columns_; }

 private:
  XSprite sprite_;
  LONG shadeId_;
  XRect rect_;
  int rows_ = 0;
  int columns_ = 0;
};

class SModalDialog : public SKindaDialog {
 public:
  static constexpr LONG kOkCommand = CommandId('O', 'K', ' ', ' ');
  static constexpr LONG kCancelCommand = CommandId('C', 'N', 'C', 'L');

  // A dialog with the shade picture (0: no shade) over the pane's rectangle.
  SModalDialog(SKindaPane* pane, XAnimationLayer* layer, LONG shadeId, LONG backgroundId);
  // The shade off the layer, the attached animations back at their z, and no longer the pane's
  // modal dialog.
  ~SModalDialog() override;

  // Closed: 0. The OK and cancel commands end the dialog (1); any other is kept as the result
  // and goes on (0).
  int OnCommand(LONG id, LPARAM data) override;
  // Closed: 0. Enter sends the OK command; Escape the cancel command when there is one.
  int OnKeyDown(XEvent& event) override;
  // Its picture and attached animations, and the inner dialogs that are open: a menu that
  // hangs over the dialog's edge still takes the presses and moves on it.
  bool HitTest(LONG x, LONG y) override;
  // The inner dialogs that are open first (keys, presses on them and elsewhere, moves over
  // them); then the modal dialog's own handling.
  int OnMouseMove(const XEvent& event) override;
  int OnMouseDown(const XEvent& event) override;
  int OnMouseDownOutside(const XEvent& event) override;
  // As the base, and the result is cleared.
  void Open(int centre) override;
  void Register() override {}
  void Unregister() override {}
  // The shade first (when the machine can afford it), the attached animations above it, the
  // dialog, then the pane's modal dialog.
  void DoOpen() override;
  // The shade, the pane's modal dialog, the inner dialogs (closed at once), then the dialog.
  void DoClose() override;
  // With a shade, the whole pane.
  void DamageBounds() override;
  // The result is the OK (cancel) command; the shade goes; the dialog closes, posted, animated
  // when it opened with an animation.
  virtual void OnOK();
  virtual void OnCancel();

  // A dialog inside this one; its owner takes it out before deleting it.
  void AddInnerDialog(SKindaDialog* dialog);
  void RemoveInnerDialog(SKindaDialog* dialog);

  LONG GetShadeId() const { return shade_.GetShadeId(); }
  SKindaShadow& GetShade() { return shade_; }
  LONG GetResult() const { return result_; }
  void SetOkCommand(LONG id) { okCommand_ = id; }
  void SetCancelCommand(LONG id) { cancelCommand_ = id; }
  LONG GetOkCommand() const { return okCommand_; }
  LONG GetCancelCommand() const { return cancelCommand_; }

 protected:
  void Abandon() override;

 private:
  void DropShade();
  // Raises (+1) or lowers (-1) every attached animation not at the largest z.
  void ShiftAttachedZ(LONG by);
  // The inner dialogs open now (a handler may close or remove any of them).
  std::vector<SKindaDialog*> OpenInnerDialogs() const;

  SKindaShadow shade_;
  LONG okCommand_ = kOkCommand;
  LONG cancelCommand_ = kCancelCommand;
  LONG result_ = 0;
  // The attached animations stand one higher while open.
  bool raised_ = false;
  std::vector<SKindaDialog*> inner_;
};
