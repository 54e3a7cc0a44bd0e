// The program-drawn dialogs: a dialog is not a window but a command target on an activity pane
// (its next target is the pane) that, while open, shows a background picture and its child
// widgets on the pane's animation layer. The pane asks it, before its own layers, whether a
// point hits it and offers it presses, moves, keys and commands (registered dialogs in
// registration order; the pane's modal dialog gets all of it). It tells what happens by
// commands sent down the chain that starts at the dialog: 'OPEN' once it has opened, 'CLSE'
// once it has closed, then the pending command.
//
// Opening and closing never happen inside the caller's call: both are posted steps run from the
// message loop (a button may close its own dialog from its handler), optionally through an
// animated opening or closing (the warp or a flic, SDialogAnimation.h and SDialogFlic.h).
//
// One global list holds every dialog, oldest first, so that all of them can be closed at once.
//
// Ownership: the dialog owns its background, the children and groups given to it as unique
// pointers, its warp, its flic and the posted steps it has queued; a child given by reference stays its
// owner's, who takes it out (RemoveChild) before deleting it. Attached animations belong to the
// pane's owner. While open, the background and the children are owned animations of the layer
// (so that they get presses); the dialog takes them off again whenever it closes, is deleted or
// its pane goes, so the layer never deletes them.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XCmdTarget.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XSpriteAnimation.h"
#include "platform/base/WinTypes.h"
#include "widgets/text/FourCharCode.h"

#include <memory>
#include <vector>

class SDialogAnimation;
class SDialogFlic;
class SKindaDialog;
class SKindaPane;
class SRadioGroup;
class XAnimation;
class XAnimationLayer;
class XEvent;
class XPixelMap;
class XSoundChannel;

// A command id of four characters, in the order they are written ('OPEN' = 0x4F50454E).
constexpr LONG CommandId(char a, char b, char c, char d) {
  return static_cast<LONG>(MakeFourCharCode(a, b, c, d));
}

// The dialog's background picture: every press on its opaque pixels is taken, so that a click
// on an empty part of the dialog reaches nothing behind it.
class SKindaBackground : public XSpriteAnimation {
 public:
  SKindaBackground() = default;
  int OnMouseDown(const XEvent&) override { return 1; }
};

// One posted step of a dialog (open, close, with the warp or a flic). The dialog keeps track of
// the steps it has made: a dialog that goes deletes its steps still waiting (they leave the
// queue), and a step that runs first forgets its dialog, so whatever the step does to the
// dialog (even delete it) touches nothing freed.
class SKindaDialogStep : public XPostedCallback {
 public:
  using Action = void (SKindaDialog::*)();
  SKindaDialogStep(SKindaDialog& dialog, Action action);
  ~SKindaDialogStep() override;
  void Run() override;
  SKindaDialog* GetDialog() const { return dialog_; }

 private:
  friend class SKindaDialog;
  SKindaDialog* dialog_;
  Action action_;
};

class SKindaDialog : public XCmdTarget {
 public:
  static constexpr LONG kOpenCommand = CommandId('O', 'P', 'E', 'N');
  static constexpr LONG kCloseCommand = CommandId('C', 'L', 'S', 'E');

  // On the pane (also its next command target) and its animation layer, with the background
  // picture (0: none); at (0, 0); appended to the global list. Subclasses then add their widgets
  // (AddChild, in dialog coordinates) and may attach animations of the pane.
  SKindaDialog(SKindaPane* pane, XAnimationLayer* layer, LONG backgroundId);
  // Cleans up without the close path: the background and children off the layer, out of the
  // pane's lists, the warp, the flic and the queued steps deleted, out of the global list. It
  // sends no command and touches no pane or layer that has gone.
  ~SKindaDialog() override;

  // Stores the position only.
  virtual void SetPosition(LONG x, LONG y);
  // Closed: SetPosition. Open: the background and every child move with the dialog, and its
  // bounds are damaged.
  virtual void MoveTo(const XPoint& point);
  // Centres the dialog's size on the pane's (each half truncated toward zero).
  virtual void CenterInPane();
  // Posts the opening (centred first when asked); nothing while open.
  virtual void Open(int centre);
  // Not open: nothing. posted 0: closes at once. Else posts the closing: with the warp when
  // allowed (withoutAnimation 0) and asked for at opening, else with the flic's closing part
  // when allowed and there is one, else plain. A plain closing forgets the animations.
  virtual void Close(int withoutAnimation, int posted);
  // A new pixel map of the background picture with every child drawn at its place on it; the
  // caller owns it. Without a background picture, an empty map of the dialog's size.
  virtual std::unique_ptr<XPixelMap> RenderToPixelMap();
  // The warp opening: the dialog's picture flies from `origin` to `target` in `steps` steps,
  // growing from a small square at its centre; on a slow or low-memory machine the dialog opens
  // at once at the target instead. warpOnClose: the closing warps back.
  virtual void OpenWithWarp(const XPoint& target, const XPoint& origin, int steps, int warpOnClose, int cancelByKey,
                            int cancelByClick, XSoundChannel* soundChannel, LONG openSound, LONG closeSound);
  // The flic opening: frames up to splitFrame play before the dialog shows (-1: all of them,
  // and no flic closing); the rest play after it has closed. Slow or low-memory: at once.
  virtual void OpenWithFlic(LONG flicId, int splitFrame, int cancelByKey, int cancelByClick,
                            XSoundChannel* soundChannel, LONG openSound, LONG closeSound);
  // The background picture's opaque pixels (while it shows), or any attached animation.
  virtual bool HitTest(LONG x, LONG y);
  // The explicit size at the position when set, else the background picture's bounds (also
  // while closed).
  virtual XRect GetBounds();
  virtual XSize GetSize();
  virtual XPoint GetPosition();
  // Joins and leaves the pane's registered dialogs.
  virtual void Register();
  virtual void Unregister();
  // Runs the id down the chain from the dialog itself, with the dialog as data; 0 does nothing.
  virtual void SendCommand(LONG id);
  using XCmdTarget::SendCommand;
  // Input the pane offers; non-zero when taken. Nothing here.
  virtual int OnMouseMove(const XEvent& event);
  virtual int OnMouseDown(const XEvent& event);
  virtual int OnMouseDownOutside(const XEvent& event);
  // The posted steps: open and close at once, and the animated variants.
  virtual void DoOpen();
  virtual void DoClose();
  // The dialog's bounds as own damage, then with the layers below.
  virtual void DamageBounds();
  virtual void DoOpenWithWarp();
  virtual void DoCloseWithWarp();
  virtual void DoOpenWithFlic();
  virtual void DoCloseWithFlic();

  // Changes the background picture, shown at once while the background shows one.
  void SetBackgroundId(LONG id);
  LONG GetBackgroundId() const { return backgroundId_; }
  // Both non-zero: the dialog's size, in place of the background picture's.
  void SetSize(LONG width, LONG height);

  // A widget of the dialog, in dialog coordinates, owned by the dialog; answers it. Put on the
  // layer while the dialog is open.
  template <class T>
  T* AddChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    ownedChildren_.push_back(std::move(child));
    AddChildRef(*raw);
    return raw;
  }
  // A widget of the dialog that its owner keeps; the owner takes it out before deleting it.
  void AddChildRef(XAnimation& child);
  // A group of buttons of the dialog (in dialog coordinates), owned by the dialog: attached to
  // the layer at the dialog's position while it is open.
  SRadioGroup* AddGroup(std::unique_ptr<SRadioGroup> group);
  const std::vector<std::unique_ptr<SRadioGroup>>& GetGroups() const { return groups_; }
  // Takes a child out of the dialog (off the layer when open, back in dialog coordinates); an
  // owned child is deleted.
  void RemoveChild(XAnimation* child);
  const std::vector<XAnimation*>& GetChildren() const { return children_; }
  // An animation of the pane that counts as part of the dialog for hit tests (and that a modal
  // dialog keeps above its shade); its owner detaches it before deleting it.
  void AttachAnimation(XAnimation* animation);
  void DetachAnimation(XAnimation* animation);
  const std::vector<XAnimation*>& GetAttachedAnimations() const { return attached_; }

  bool IsOpen() const { return isOpen_ != 0; }
  SKindaPane* GetPane() const { return pane_; }
  XAnimationLayer* GetLayer() const { return layer_; }
  // A dialog made before its layer existed (a menu inside a button) takes it while closed.
  void SetLayer(XAnimationLayer* layer);
  SKindaBackground& GetBackground() { return *background_; }

  void SetOpenCommand(LONG id) { openCommand_ = id; }
  void SetCloseCommand(LONG id) { closeCommand_ = id; }
  LONG GetOpenCommand() const { return openCommand_; }
  LONG GetCloseCommand() const { return closeCommand_; }
  void SetPendingCommand(LONG id) { pendingCommand_ = id; }
  LONG GetPendingCommand() const { return pendingCommand_; }

  // The animations' state (the warp's and the flic's).
  SDialogAnimation* GetWarp() const { return warp_.get(); }
  SDialogFlic* GetFlic() const { return flic_.get(); }
  int GetWarpOnClose() const { return warpOnClose_; }
  LONG GetFlicId() const { return flicId_; }
  int GetFlicSplitFrame() const { return flicSplitFrame_; }
  // The steps of this dialog waiting on the queue.
  int GetQueuedStepCount() const;

  // The pane is being deleted: the open dialogs of the pane are taken off its layer as when
  // deleted, their animations and queued steps deleted, and each forgets the pane and the layer
  // (it can no longer open). Called by the pane's destructor.
  static void ReleaseDialogsOf(SKindaPane* pane);

 protected:
  // What the subclasses set: commands of the animated openings and closings (0 = none).
  LONG warpOpenCommand_ = 0;
  LONG warpClosedCommand_ = 0;
  LONG flicOpenCommand_ = 0;
  LONG flicClosedCommand_ = 0;

  // Takes the open dialog off its layer and its pane's lists without the close path (no
  // command): what the destructor and a pane going do. Subclasses take their own parts off
  // first and call this.
  virtual void Abandon();
  // Posts a new step of this dialog.
  void PostStep(SKindaDialogStep::Action action);
  // Deletes the warp, clears warpOnClose, deletes the flic, flicId 0, flicSplitFrame -1.
  void ForgetAnimations();
  // A token that is cleared when the dialog is deleted: code that sends a command and goes on
  // afterwards holds a copy and stops when the handler deleted the dialog.
  std::shared_ptr<bool> LifeToken() const { return life_; }

 private:
  friend class SKindaDialogStep;
  friend class SDialogAnimation;
  friend class SDialogFlic;
  // Lets go of the step without deleting it.
  void ForgetStep(SKindaDialogStep* step);
  void DeleteQueuedSteps();
  // Shows the children on the layer (pane coordinates) or takes them off (dialog coordinates).
  void AttachChildren();
  void DetachChildren();
  void DetachChild(XAnimation& child);
  void OpenAtOnceAfterCommand(LONG command, LONG closedCommand);

  SKindaPane* pane_;
  XAnimationLayer* layer_;
  std::unique_ptr<SKindaBackground> background_;
  LONG backgroundId_;
  XPoint position_{0, 0};
  LONG openCommand_ = kOpenCommand;
  LONG closeCommand_ = kCloseCommand;
  LONG pendingCommand_ = 0;
  int isOpen_ = 0;
  std::vector<XAnimation*> attached_;
  std::vector<XAnimation*> children_;
  std::vector<std::unique_ptr<XAnimation>> ownedChildren_;
  std::vector<std::unique_ptr<SRadioGroup>> groups_;
  LONG explicitWidth_ = 0;
  LONG explicitHeight_ = 0;
  std::unique_ptr<SDialogAnimation> warp_;
  std::unique_ptr<SDialogFlic> flic_;
  // The animation settings.
  int cancelByKey_ = 1;
  int cancelByClick_ = 1;
  XSoundChannel* soundChannel_ = nullptr;
  LONG openSound_ = 0;
  LONG closeSound_ = 0;
  int warpOnClose_ = 0;
  int warpSteps_ = 0;
  XPoint warpTarget_{0, 0};
  XPoint warpOrigin_{0, 0};
  LONG flicId_ = 0;
  int flicSplitFrame_ = -1;
  std::vector<std::unique_ptr<SKindaDialogStep>> steps_;  // made and not yet run
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

// Every dialog in existence, oldest first (the cancellers of the animations are not in it).
const std::vector<SKindaDialog*>& GetAllDialogs();
// Takes a canceller out of the list right after it was made.
void LeaveDialogList(SKindaDialog* dialog);

// Close(withoutAnimation, posted) on every dialog, oldest first. The walk goes over the dialogs
// as they were when it started and skips the ones a handler deleted meanwhile.
void CloseAllDialogs(int withoutAnimation, int posted);
// Close(1, 1) on every dialog, then the application's QueryQuit (0 without an application).
int CloseAllDialogsAndQuit();
// Close(1, 1) on every dialog, then the application's RequestModule (0 without an application).
int CloseAllDialogsAndSwitch(LONG moduleId);
// Close(1, 0) on every open dialog of the pane: the module's close runs it before its panes go.
void CloseDialogsOf(SKindaPane* pane);
