/*
 * Opens, closes, moves and draws a dialog made of a background sprite, child animations and radio
 * groups on a pane's layer. Most openings and closings are posted as steps, small callbacks that
 * run a member function later; a warp or flic holds such a step as its end callback, which carries
 * the sequence on. Children stand in dialog coordinates while the dialog is closed and in pane
 * coordinates while it is open, so attaching and detaching must stay paired. A command handler may
 * delete the dialog, so code that goes on after sending a command first checks a life token.
 */
#include "widgets/kit/SKindaDialog.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/services/XMachineServices.h"
#include "platform/base/Exceptions.h"
#include "widgets/kit/SDialogAnimation.h"
#include "widgets/kit/SDialogFlic.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/kit/SRadioGroup.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>

namespace {

// Holds plain pointers without owning them: the constructor adds a dialog and the destructor takes
// it out.
std::vector<SKindaDialog*>& DialogList() {
  static std::vector<SKindaDialog*> list;
  return list;
}

// Compares addresses only, so it may be asked about a dialog that has already been deleted.
bool IsInDialogList(const SKindaDialog* dialog) {
  const auto& list = DialogList();
  return std::find(list.begin(), list.end(), dialog) != list.end();
}

void Erase(std::vector<XAnimation*>& list, const XAnimation* animation) {
  list.erase(std::remove(list.begin(), list.end(), animation), list.end());
}

// Animated openings and closings run only on a machine fast enough and not short of memory.
bool AnimationsAllowed() { return !IsLowMemoryMode() && GetSystemSpeed() >= 2; }

}  // namespace

const std::vector<SKindaDialog*>& GetAllDialogs() { return DialogList(); }

void LeaveDialogList(SKindaDialog* dialog) {
  auto& list = DialogList();
  list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
}

// --- SKindaDialogStep ---

SKindaDialogStep::SKindaDialogStep(SKindaDialog& dialog, Action action) : dialog_(&dialog), action_(action) {
  dialog.steps_.emplace_back(this);  // the dialog's until the step runs
}

SKindaDialogStep::~SKindaDialogStep() {
  // Makes the dialog's unique_ptr let go of this step, which would otherwise be deleted a second
  // time.
  if (dialog_ != nullptr) dialog_->ForgetStep(this);
}

void SKindaDialogStep::Run() {
  SKindaDialog* dialog = dialog_;
  if (dialog == nullptr) return;
  // Both links are cut before the action runs, because the action may delete the dialog. The
  // dialog then does not delete the running step, and the step's destructor does not touch the
  // dialog.
  dialog->ForgetStep(this);
  dialog_ = nullptr;
  (dialog->*action_)();
}

// --- SKindaDialog ---

SKindaDialog::SKindaDialog(SKindaPane* pane, XAnimationLayer* layer, LONG backgroundId)
    : XCmdTarget(pane),
      pane_(pane),
      layer_(layer),
      background_(std::make_unique<SKindaBackground>()),
      backgroundId_(backgroundId) {
  DialogList().push_back(this);
}

SKindaDialog::~SKindaDialog() {
  *life_ = false;
  LeaveDialogList(this);
  // Takes the background and children off the layer while they still exist.
  Abandon();
  if (pane_ != nullptr) pane_->ForgetDialog(this);
  // The warp and the flic go before the queued steps: an end callback they hold is also listed in
  // steps_, and deleting it through them removes it from there. The other way round they would be
  // left with a pointer to a deleted step.
  warp_.reset();
  flic_.reset();
  DeleteQueuedSteps();
  children_.clear();
  ownedChildren_.clear();
  groups_.clear();
}

void SKindaDialog::ForgetStep(SKindaDialogStep* step) {
  const auto held = std::find_if(steps_.begin(), steps_.end(), [step](const auto& s) { return s.get() == step; });
  // Not found is normal: DeleteQueuedSteps takes a step out of the list before destroying it.
  if (held == steps_.end()) return;
  (void)held->release();  // running (the queue deletes it afterwards) or being deleted
  steps_.erase(held);
}

void SKindaDialog::DeleteQueuedSteps() {
  // Each step leaves the queue as it goes.
  while (!steps_.empty()) {
    // Moved out and popped first, since the step's destructor calls ForgetStep, which searches
    // this same vector.
    const std::unique_ptr<SKindaDialogStep> step = std::move(steps_.back());
    steps_.pop_back();
  }
}

int SKindaDialog::GetQueuedStepCount() const {
  // The list also holds steps waiting as the end callback of a warp or flic, so its size alone
  // would count too many.
  return static_cast<int>(std::count_if(steps_.begin(), steps_.end(), [](const auto& s) { return s->IsQueued(); }));
}

// The bare new does not leak: the step's constructor puts it into steps_, which owns it until it
// runs.
void SKindaDialog::PostStep(SKindaDialogStep::Action action) { (new SKindaDialogStep(*this, action))->Post(); }

void SKindaDialog::ReleaseDialogsOf(SKindaPane* pane) {
  if (pane == nullptr) return;
  // Works on a copy and checks each entry against the live list, as letting go of one dialog may
  // remove others.
  const std::vector<SKindaDialog*> dialogs = DialogList();
  for (SKindaDialog* dialog : dialogs) {
    if (!IsInDialogList(dialog) || dialog->pane_ != pane) continue;
    // Abandon needs the pane and the layer, so both pointers are cleared only afterwards. The
    // animations go before the steps for the same reason as in the destructor.
    dialog->Abandon();
    dialog->ForgetAnimations();
    dialog->DeleteQueuedSteps();
    pane->ForgetDialog(dialog);
    dialog->pane_ = nullptr;
    dialog->layer_ = nullptr;
    dialog->SetNextTarget(nullptr);
  }
}

// Takes the dialog off the screen without sending its close commands. A second call finds isOpen_
// at 0 and only repeats the pane's ForgetDialog.
void SKindaDialog::Abandon() {
  if (pane_ != nullptr) pane_->ForgetDialog(this);
  if (isOpen_ == 0) return;
  isOpen_ = 0;
  if (layer_ == nullptr) return;
  DetachChildren();
  background_->Invalidate(0);
  background_->ChangeSprite(0);
  background_->AttachToLayer(nullptr, 0);
}

void SKindaDialog::SetPosition(LONG x, LONG y) { position_ = XPoint(x, y); }

void SKindaDialog::MoveTo(const XPoint& point) {
  if (isOpen_ == 0) {
    SetPosition(point.x, point.y);
    return;
  }
  // Worked out before position_ changes: a move from (100, 50) to (120, 40) shifts each child by
  // (20, -10). The groups are attached afresh at the new point instead.
  const XPoint delta = point - position_;
  background_->MoveTo(point.x, point.y);
  for (XAnimation* child : children_) child->MoveBy(delta.x, delta.y);
  for (const auto& group : groups_) {
    group->Detach();
    group->Attach(point.x, point.y, layer_);
  }
  position_ = point;
  DamageBounds();
}

void SKindaDialog::CenterInPane() {
  if (pane_ == nullptr) return;
  const XSize size = GetSize();
  const XSize pane = pane_->GetSize();
  // Each half is rounded down by itself: a 200 by 101 dialog in a 640 by 480 pane goes to (220,
  // 190).
  SetPosition(pane.cx / 2 - size.cx / 2, pane.cy / 2 - size.cy / 2);
}

void SKindaDialog::Open(int centre) {
  if (isOpen_ != 0) return;
  if (centre != 0) CenterInPane();
  // isOpen_ changes only when the step runs, so two calls in a row post two steps; the second
  // finds the dialog open and sends no command.
  PostStep(&SKindaDialog::DoOpen);
}

void SKindaDialog::Close(int withoutAnimation, int posted) {
  if (isOpen_ == 0) return;
  // An unposted close is never animated, whatever withoutAnimation says.
  if (posted == 0) {
    DoClose();
    ForgetAnimations();
    return;
  }
  // The warp wins when both kinds are set. A split frame of -1 leaves no flic part for the
  // closing, so the plain close below is used.
  if (withoutAnimation == 0 && warpOnClose_ != 0) {
    PostStep(&SKindaDialog::DoCloseWithWarp);
    return;
  }
  if (withoutAnimation == 0 && flicSplitFrame_ != -1) {
    PostStep(&SKindaDialog::DoCloseWithFlic);
    return;
  }
  PostStep(&SKindaDialog::DoClose);
  ForgetAnimations();
}

// Deleting a warp or flic also deletes the end callback it still holds, so an opening cut off here
// does not go on to DoOpen.
void SKindaDialog::ForgetAnimations() {
  warp_.reset();
  warpOnClose_ = 0;
  flic_.reset();
  flicId_ = 0;
  flicSplitFrame_ = -1;
}

std::unique_ptr<XPixelMap> SKindaDialog::RenderToPixelMap() {
  std::unique_ptr<XPixelMap> map;
  if (backgroundId_ != 0) {
    map = std::make_unique<XPixelMap>(backgroundId_);
  } else {
    const XSize size = GetSize();
    // At least 1 by 1, so that a dialog without a size still gives a valid map.
    map = std::make_unique<XPixelMap>(XSize(std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1)));
    XPixelMapBits bits(*map, 1);
    for (LONG y = 0; y < bits.Height(); ++y) std::fill(bits.Row(y), bits.Row(y) + bits.Width(), BYTE(0));
  }
  // The children on the layer stand in pane coordinates: the drawer's origin takes them back to
  // the dialog's, without moving (and damaging) anything.
  XPixelMapDrawer drawer(*map);
  // For a dialog open at (100, 50) the origin is (-100, -50) and the clip starts at (100, 50), so
  // a child at (110, 60) lands at (10, 10) in the map.
  const XPoint origin = isOpen_ != 0 ? XPoint(-position_.x, -position_.y) : XPoint(0, 0);
  drawer.SetOrigin(origin);
  const XSize size = map->GetSize();
  const XRect clip(-origin.x, -origin.y, -origin.x + size.cx, -origin.y + size.cy);
  const auto draw = [&drawer, &clip](XAnimation& child) {
    const XRect bounds = child.GetBounds();
    if (!bounds.IsEmpty() && !bounds.Intersect(clip).IsEmpty()) child.Draw(drawer, clip);
  };
  for (XAnimation* child : children_) draw(*child);
  for (const auto& group : groups_)
    for (int i = 0; i < group->GetButtonCount(); ++i) draw(*group->GetButton(i));
  return map;
}

bool SKindaDialog::HitTest(LONG x, LONG y) {
  // The background counts only while its sprite has a picture, which DoOpen gives it and DoClose
  // takes away. Beyond it only the animations in attached_ are asked, not the children.
  if (backgroundId_ != 0 && background_->GetSprite().HasImage() && background_->HitTest(x, y)) return true;
  return std::any_of(attached_.begin(), attached_.end(), [x, y](XAnimation* a) { return a->HitTest(x, y); });
}

XRect SKindaDialog::GetBounds() {
  // An explicit size wins only when both sides are non-zero. A flic sets one through SetSize.
  if (explicitWidth_ != 0 && explicitHeight_ != 0)
    return XRect(position_.x, position_.y, position_.x + explicitWidth_, position_.y + explicitHeight_);
  if (background_->GetSprite().HasImage()) return background_->GetBounds();
  if (backgroundId_ == 0) return XRect(position_, XSize(0, 0));
  // The picture's bounds at the position, whether it shows or not.
  try {
    // Loaded just to measure it; a picture that cannot be had gives an empty rectangle at the
    // position.
    const XSprite picture(backgroundId_);
    return picture->GetScaledBounds(position_.x, position_.y, XFixed::FromInt(1), XFixed::FromInt(1));
  } catch (const CException&) {
    return XRect(position_, XSize(0, 0));
  }
}

XSize SKindaDialog::GetSize() {
  const XRect bounds = GetBounds();
  return XSize(bounds.Width(), bounds.Height());
}

XPoint SKindaDialog::GetPosition() { return position_; }

void SKindaDialog::Register() {
  if (pane_ != nullptr) pane_->RegisterDialog(this);
}

void SKindaDialog::Unregister() {
  if (pane_ != nullptr) pane_->UnregisterDialog(this);
}

void SKindaDialog::SendCommand(LONG id) {
  // An id of 0 means that no command is set. The handler gets the dialog's address as the
  // parameter.
  if (id != 0) DoCommand(id, reinterpret_cast<LPARAM>(this));
}

int SKindaDialog::OnMouseMove(const XEvent&) { return 0; }
int SKindaDialog::OnMouseDown(const XEvent&) { return 0; }
int SKindaDialog::OnMouseDownOutside(const XEvent&) { return 0; }

void SKindaDialog::AttachChildren() {
  for (XAnimation* child : children_) {
    // From dialog to pane coordinates; DetachChild subtracts the same position again.
    child->MoveBy(position_.x, position_.y);
    child->AttachToLayer(layer_, 1);
    child->Invalidate(1);
  }
  for (const auto& group : groups_) group->Attach(position_.x, position_.y, layer_);
}

void SKindaDialog::DetachChild(XAnimation& child) {
  // Damaged while still on the layer, since afterwards the child has no layer to damage.
  child.Invalidate(0);
  child.AttachToLayer(nullptr, 0);
  child.MoveBy(-position_.x, -position_.y);
}

void SKindaDialog::DetachChildren() {
  for (XAnimation* child : children_) DetachChild(*child);
  for (const auto& group : groups_)
    if (group->GetLayer() != nullptr) group->Detach();
}

void SKindaDialog::DoOpen() {
  if (isOpen_ == 0 && pane_ != nullptr && layer_ != nullptr) {
    XCursorSaver cursor(IDC_WAIT);
    background_->ChangeSpriteAt(backgroundId_, position_.x, position_.y);
    background_->AttachToLayer(layer_, 1);
    AttachChildren();
    Register();
    DamageBounds();
    isOpen_ = 1;
    // An opening warp has finished once the dialog shows.
    warp_.reset();
    // Sent last, as the handler may delete the dialog. isOpen_ is already 1, so a Close from the
    // handler takes effect.
    SendCommand(openCommand_);
    return;
  }
  warp_.reset();
}

void SKindaDialog::DoClose() {
  if (isOpen_ == 0) return;
  // The destructor sets this shared flag to false, which lets the code below notice that the
  // dialog has gone without touching a member.
  const auto life = LifeToken();
  {
    XCursorSaver cursor(IDC_WAIT);
    Unregister();
    if (!*life) return;
    if (layer_ != nullptr) {
      DetachChildren();
      background_->ChangeSprite(0);
      background_->AttachToLayer(nullptr, 0);
    }
    isOpen_ = 0;
    // The sprite is already empty here, but GetBounds falls back on the explicit size or the
    // background picture, so the place just left is still damaged.
    if (layer_ != nullptr) DamageBounds();
  }
  const LONG pending = pendingCommand_;
  // Taken and cleared before any command goes out, so a handler that opens the dialog again can
  // store a new pending command without losing it.
  pendingCommand_ = 0;
  SendCommand(closeCommand_);
  if (*life) SendCommand(pending);
}

void SKindaDialog::DamageBounds() {
  if (layer_ == nullptr) return;
  const XRect bounds = GetBounds();
  if (bounds.IsEmpty()) return;
  layer_->AddOwnDamage(bounds);
  layer_->AddDamage(bounds);
}

void SKindaDialog::SetBackgroundId(LONG id) {
  if (id == backgroundId_) return;
  backgroundId_ = id;
  // A sprite without a picture is left alone; DoOpen uses the new id.
  if (background_->GetSprite().HasImage()) background_->ChangeSprite(id);
}

void SKindaDialog::SetSize(LONG width, LONG height) {
  explicitWidth_ = width;
  explicitHeight_ = height;
}

void SKindaDialog::SetLayer(XAnimationLayer* layer) {
  // Ignored while open, because the children are attached to the present layer.
  if (isOpen_ == 0) layer_ = layer;
}

void SKindaDialog::AddChildRef(XAnimation& child) {
  // A second entry would shift the child twice at each attach and detach.
  if (std::find(children_.begin(), children_.end(), &child) != children_.end()) return;
  children_.push_back(&child);
  if (isOpen_ != 0 && layer_ != nullptr) {
    child.MoveBy(position_.x, position_.y);
    child.AttachToLayer(layer_, 1);
    child.Invalidate(1);
  }
}

SRadioGroup* SKindaDialog::AddGroup(std::unique_ptr<SRadioGroup> group) {
  SRadioGroup* raw = group.get();
  groups_.push_back(std::move(group));
  if (isOpen_ != 0 && layer_ != nullptr) raw->Attach(position_.x, position_.y, layer_);
  return raw;
}

void SKindaDialog::RemoveChild(XAnimation* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Detached before the erase from ownedChildren_ below, which deletes a child the dialog owns.
  // One added by reference is only dropped from the list.
  if (isOpen_ != 0 && layer_ != nullptr) DetachChild(*child);
  children_.erase(it);
  ownedChildren_.erase(std::remove_if(ownedChildren_.begin(), ownedChildren_.end(),
                                      [child](const std::unique_ptr<XAnimation>& owned) { return owned.get() == child; }),
                       ownedChildren_.end());
}

void SKindaDialog::AttachAnimation(XAnimation* animation) {
  if (animation != nullptr && std::find(attached_.begin(), attached_.end(), animation) == attached_.end())
    attached_.push_back(animation);
}

void SKindaDialog::DetachAnimation(XAnimation* animation) { Erase(attached_, animation); }

// Stands in for an animated opening: the command that would have preceded the animation goes out
// now, and the one that would have followed the closing waits in pendingCommand_ until DoClose.
void SKindaDialog::OpenAtOnceAfterCommand(LONG command, LONG closedCommand) {
  const auto life = LifeToken();
  SendCommand(command);
  if (!*life) return;
  pendingCommand_ = closedCommand;
  Open(0);
}

void SKindaDialog::OpenWithWarp(const XPoint& target, const XPoint& origin, int steps, int warpOnClose,
                                int cancelByKey, int cancelByClick, XSoundChannel* soundChannel, LONG openSound,
                                LONG closeSound) {
  if (isOpen_ != 0) return;
  if (!AnimationsAllowed()) {
    SetPosition(target.x, target.y);
    OpenAtOnceAfterCommand(warpOpenCommand_, warpClosedCommand_);
    return;
  }
  MoveTo(target);
  // Kept in members because a posted step carries no arguments, and the closing warp needs the
  // same values later.
  warpTarget_ = target;
  warpOrigin_ = origin;
  warpSteps_ = steps;
  warpOnClose_ = warpOnClose;
  cancelByKey_ = cancelByKey;
  cancelByClick_ = cancelByClick;
  soundChannel_ = soundChannel;
  openSound_ = openSound;
  closeSound_ = closeSound;
  PostStep(&SKindaDialog::DoOpenWithWarp);
}

void SKindaDialog::OpenWithFlic(LONG flicId, int splitFrame, int cancelByKey, int cancelByClick,
                                XSoundChannel* soundChannel, LONG openSound, LONG closeSound) {
  if (isOpen_ != 0) return;
  if (!AnimationsAllowed()) {
    OpenAtOnceAfterCommand(flicOpenCommand_, flicClosedCommand_);
    return;
  }
  flicId_ = flicId;
  flicSplitFrame_ = splitFrame;
  cancelByKey_ = cancelByKey;
  cancelByClick_ = cancelByClick;
  soundChannel_ = soundChannel;
  openSound_ = openSound;
  closeSound_ = closeSound;
  PostStep(&SKindaDialog::DoOpenWithFlic);
}

void SKindaDialog::DoOpenWithWarp() {
  if (isOpen_ != 0 || pane_ == nullptr || layer_ == nullptr) return;
  const auto life = LifeToken();
  SendCommand(warpOpenCommand_);
  if (!*life) return;
  warp_.reset();
  try {
    warp_ = std::make_unique<SDialogAnimation>(*layer_, *this, warpTarget_, warpOrigin_, warpSteps_, true,
                                               cancelByKey_, cancelByClick_, soundChannel_, openSound_, closeSound_);
  } catch (const CException&) {
    // No picture to warp (a background that cannot be had): the dialog opens at once.
    DoOpen();
    return;
  }
  // The end callback opens the real dialog, and DoOpen then deletes the warp.
  warp_->Start(true, std::make_unique<SKindaDialogStep>(*this, &SKindaDialog::DoOpen));
}

// Runs twice for one animated close. The first run finds the dialog open, closes it and starts the
// warp with this same method as its end callback; the second finds it closed, drops the warp and
// sends the final command. Without a layer or a picture the first run goes straight on to that
// ending.
void SKindaDialog::DoCloseWithWarp() {
  if (isOpen_ != 0) {
    const auto life = LifeToken();
    DoClose();
    if (!*life) return;
    warp_.reset();
    if (layer_ != nullptr) {
      try {
        warp_ = std::make_unique<SDialogAnimation>(*layer_, *this, warpTarget_, warpOrigin_, warpSteps_, false,
                                                   cancelByKey_, cancelByClick_, soundChannel_, openSound_,
                                                   closeSound_);
        warp_->Start(false, std::make_unique<SKindaDialogStep>(*this, &SKindaDialog::DoCloseWithWarp));
        return;
      } catch (const CException&) {
        warp_.reset();
      }
    }
  }
  warp_.reset();
  warpOnClose_ = 0;
  SendCommand(warpClosedCommand_);
}

void SKindaDialog::DoOpenWithFlic() {
  if (isOpen_ != 0 || pane_ == nullptr || layer_ == nullptr) return;
  const auto life = LifeToken();
  SendCommand(flicOpenCommand_);
  if (!*life) return;
  flic_.reset();
  try {
    flic_ = std::make_unique<SDialogFlic>(*this, flicId_, flicSplitFrame_, cancelByKey_, cancelByClick_,
                                          soundChannel_, openSound_, closeSound_);
  } catch (const CException&) {
    // No flic to play (no engine, or a picture that cannot be had): the dialog opens at once,
    // and its closing tells what a flic closing would have told.
    flicSplitFrame_ = -1;
    // DoClose sends this after the close command, as the plain close that now follows never
    // reaches DoCloseWithFlic.
    pendingCommand_ = flicClosedCommand_;
    DoOpen();
    return;
  }
  flic_->PlayOpening(std::make_unique<SKindaDialogStep>(*this, &SKindaDialog::DoOpen));
}

void SKindaDialog::DoCloseWithFlic() {
  if (isOpen_ != 0) {
    const auto life = LifeToken();
    DoClose();
    if (!*life) return;
    // The flic made for the opening is used again, so it has to outlive DoOpen. As with the warp,
    // this method is its own end callback, and the second run ends below.
    if (flic_ != nullptr) {
      flic_->PlayClosing(std::make_unique<SKindaDialogStep>(*this, &SKindaDialog::DoCloseWithFlic));
      return;
    }
  }
  flic_.reset();
  flicId_ = 0;
  flicSplitFrame_ = -1;
  SendCommand(flicClosedCommand_);
}

// --- closing them all ---

void CloseAllDialogs(int withoutAnimation, int posted) {
  // A close can run handlers that delete dialogs, so the loop walks a copy and skips entries no
  // longer in the live list.
  const std::vector<SKindaDialog*> dialogs = DialogList();
  for (SKindaDialog* dialog : dialogs)
    if (IsInDialogList(dialog)) dialog->Close(withoutAnimation, posted);
}

int CloseAllDialogsAndQuit() {
  // Closes without animation and by posted steps, then asks the application to quit; the result is
  // 0 when there is no application.
  CloseAllDialogs(1, 1);
  XApplication* app = GetApplication();
  return app != nullptr ? app->QueryQuit() : 0;
}

int CloseAllDialogsAndSwitch(LONG moduleId) {
  CloseAllDialogs(1, 1);
  XApplication* app = GetApplication();
  return app != nullptr ? app->RequestModule(moduleId) : 0;
}

void CloseDialogsOf(SKindaPane* pane) {
  if (pane == nullptr) return;
  const std::vector<SKindaDialog*> dialogs = DialogList();
  // Closes directly rather than by posting, so the pane's dialogs have been through DoClose when
  // this returns.
  for (SKindaDialog* dialog : dialogs)
    if (IsInDialogList(dialog) && dialog->GetPane() == pane) dialog->Close(1, 0);
}
