/*
 * Runs a push button's press from the first event to the posted command. A mouse press goes from
 * the button to a tracker, which calls the button's ShowDown and ShowUp as the pointer moves, then
 * at the release records the press and has the button post its command. A shortcut key takes the
 * shorter path through Click and leaves the command to the caller. The sprite button supplies the
 * faces through SetFace, whose 0 or 1 answer tells the tracker whether a repaint is due.
 */
#include "widgets/kit/CTextButtonBase.h"

#include "framework/display/XAnimationHost.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBasicPane.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XSprite.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/services/XSoundServices.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/PixelMapLines.h"

#include <cstring>

namespace {

// With no current environment this is null, so the button gets no layer and its repaints and
// posted commands quietly do nothing.
XAnimationHost* EnvironmentLayer() {
  CTextEnvironment* environment = GetCurrentTextEnvironment();
  return environment != nullptr ? environment->GetLayer() : nullptr;
}

// Runs while a button is being constructed, so a picture that throws gives an empty size instead
// of ending the construction.
XSize FaceSize(LONG id) {
  if (id == 0) return XSize(0, 0);
  try {
    return XSprite(id)->GetSize();
  } catch (const CException&) {
    return XSize(0, 0);
  }
}

// Milliseconds from `since` to now on the platform's clock.
LONG Elapsed(DWORD since) { return static_cast<LONG>(timeGetTime() - since); }

}  // namespace

// --- CTextButtonBase ---

CTextButtonBase::CTextButtonBase(const XRect& rect, LONG clickSound, LONG command, LONG virtualKey, LONG character)
    : CTextSpriteAnimation(EnvironmentLayer(), rect, 0, kDragAny),
      command_(command),
      virtualKey_(virtualKey),
      character_(character),
      clickSound_(clickSound) {}

XBasicPane* CTextButtonBase::GetButtonPane() const {
  XAnimationHost* layer = GetLayer();
  return layer != nullptr ? layer->GetHostPane() : nullptr;
}

void CTextButtonBase::RepaintPane() const {
  if (XBasicPane* pane = GetButtonPane(); pane != nullptr) pane->UpdateNow();
}

void CTextButtonBase::PostToPane(LONG command) const {
  if (XBasicPane* pane = GetButtonPane(); pane != nullptr) PostCommand(pane, command);
}

void CTextButtonBase::RecordMousePress(const XEvent& event) {
  pressedBy_ = kByMouse;
  mouseEvent_ = event;
}

int CTextButtonBase::OnMouseDown(const XEvent& event) {
  if (CTextSpriteAnimation::OnMouseDown(event) != 0) return 1;
  if (IsDisabled() != 0) return 1;
  if (clickSound_ != 0) PlayPooledSound(clickSound_);
  new CTextBoxButtonTracker(event, this, kHoldIntervalMs, kHoldDelayMs);
  return 1;
}

// A key event carries the character in where.x and the virtual key in where.y, not a position. The
// press is recorded before Click, so an overriding Click can already read it.
int CTextButtonBase::OnKey(const XEvent& event) {
  const LONG character = event.where.x, virtualKey = event.where.y;
  const bool byCharacter = character_ != 0 && character == character_;
  const bool byKey = virtualKey_ != 0 && virtualKey == virtualKey_;
  if (!byCharacter && !byKey) return 0;
  pressedBy_ = kByShortcut;
  keyEvent_ = event;
  Click();
  return 1;
}

int CTextButtonBase::Click() {
  ShowDown();
  // The wait below pumps no messages, so without this immediate repaint the pressed face would not
  // be seen.
  RepaintPane();
  platform::BusyWaitMs(kHoldDelayMs);
  return ShowUp();
}

void CTextButtonBase::SendCommand() { PostToPane(command_); }

// --- CTextBoxSpriteButton ---

CTextBoxSpriteButton::CTextBoxSpriteButton(const XPoint& topLeft, LONG faceId, void* opaque, LONG clickSound,
                                           LONG command, LONG virtualKey, LONG character)
    : CTextButtonBase(XRect(topLeft, FaceSize(faceId)), clickSound, command, virtualKey, character),
      opaque_(opaque),
      normal_(faceId) {
  // shown_ starts at -1, which differs from an ordinary id, so this first call draws. Inside the
  // constructor it runs this class's SetFace, not a derived override.
  SetFace(faceId);
}

int CTextBoxSpriteButton::SetFace(LONG id) {
  if (id == shown_) return 0;
  if (shown_ == 0 && id != 0) Show();
  const XSize size = id != 0 ? FaceSize(id) : XSize(1, 1);
  if (size != GetSize()) {
    // Comes before Resize so that the area of the old size is marked too, which matters when the
    // new face is smaller.
    Invalidate(0);
    Resize(size);
  }
  if (id == 0) Hide();
  XPixelMap* map = GetPixelMap();
  if (map != nullptr) {
    const BYTE black = map->NearestIndex(XRGB(0, 0, 0));
    {
      // The inner block ends this access to the pixels before the face is drawn into the same map.
      XPixelMapBits bits(*map, 1);
      for (LONG y = 0; y < bits.Height() && bits.IsValid(); ++y) std::memset(bits.Row(y), black, std::size_t(bits.Width()));
    }
    if (id != 0) {
      try {
        XSprite face(id);
        const XSize mapSize = map->GetSize();
        face->DrawInto(0, 0, *map, XRect(0, 0, mapSize.cx, mapSize.cy), 1, XFixed::FromInt(1), XFixed::FromInt(1));
      } catch (const CException&) {
        // A face without a picture leaves the filled map, as the cache leaves a missing picture.
      }
    }
  }
  Invalidate(1);
  // Recorded even when the picture failed to load, so asking for the same id again answers 0
  // without another try.
  shown_ = id;
  return 1;
}

// --- CTextBoxButtonTimer ---

CTextBoxButtonTimer::CTextBoxButtonTimer(CTextBoxButtonTracker* tracker, int intervalMs) : tracker_(tracker) {
  Init(nullptr, intervalMs, 0);
}

// The tracker owns this timer, so the plain pointer stays good for the timer's whole life.
void CTextBoxButtonTimer::Fire() { tracker_->OnTimer(); }

// --- CTextBoxButtonTracker ---

CTextBoxButtonTracker::CTextBoxButtonTracker(const XEvent& press, CTextButtonBase* button, int intervalMs,
                                             int holdDelayMs)
    : CTextSpriteTracker(press, button, true),
      holdRestart_(timeGetTime()),
      pressTime_(holdRestart_),
      interval_(intervalMs),
      holdDelay_(holdDelayMs),
      last_(press) {}

CTextBoxButtonTracker::~CTextBoxButtonTracker() = default;

CTextButtonBase* CTextBoxButtonTracker::GetButton() const { return static_cast<CTextButtonBase*>(GetSprite()); }

// Tests the bounding rectangle, so blank corners of a face count as the button.
bool CTextBoxButtonTracker::IsOver(const XPoint& point) const {
  CTextButtonBase* button = GetButton();
  return button != nullptr && button->GetBounds().Contains(point);
}

void CTextBoxButtonTracker::OnBegin(const XEvent& event) {
  // Drops an earlier timer first; assigning alone would build the new one while the old still ran.
  timer_.reset();
  timer_ = std::make_unique<CTextBoxButtonTimer>(this, interval_);
  if (CTextButtonBase* button = GetButton(); button != nullptr && button->ShowDown() != 0) button->RepaintPane();
  last_ = event;
  pressed_ = 1;
  holdRestart_ = timeGetTime();
}

// With 30 ms ticks and a 133 ms delay, the first hold comes at about 150 ms. holdRestart_ is not
// moved here, so each later tick holds again.
void CTextBoxButtonTracker::OnTimer() {
  // Only while the pointer is over the button: a pointer resting off it repeats nothing.
  if (pressed_ != 0 && Elapsed(holdRestart_) > holdDelay_) OnHold(last_);
}

void CTextBoxButtonTracker::OnMove(const XEvent& event) {
  last_ = event;
  CTextButtonBase* button = GetButton();
  if (button == nullptr) return;
  const int wasPressed = pressed_;
  pressed_ = IsOver(event.where) ? 1 : 0;
  int changed = 0;
  if (pressed_ == 0) {
    holdRestart_ = timeGetTime();
    changed = button->ShowUp();
  } else {
    // Coming back over the button starts the hold delay again, however long it was off.
    if (wasPressed == 0) holdRestart_ = timeGetTime();
    changed = button->ShowDown();
  }
  if (changed != 0) button->RepaintPane();
}

int CTextBoxButtonTracker::OnEnd(const XEvent& event) {
  // Stopped before the wait, so no hold can follow the release.
  timer_.reset();
  const LONG shown = Elapsed(pressTime_);
  // Counted from the tracker's construction, not from holdRestart_: a release after 50 ms waits 83
  // more, and one after 200 ms does not wait.
  if (shown < holdDelay_) platform::BusyWaitMs(static_cast<DWORD>(holdDelay_ - shown));
  CTextButtonBase* button = GetButton();
  if (button == nullptr) return 1;
  if (button->ShowUp() != 0) button->RepaintPane();
  if (!IsOver(event.where)) {
    pressed_ = 0;
    button->PostToPane(CTextButtonBase::kFailedPress);
  } else if (button->GetCommand() != 0) {
    pressed_ = 1;
    // Recorded before the command is posted, so its receiver finds this press and its event.
    button->RecordMousePress(event);
    button->SendCommand();
  } else {
    button->PostToPane(CTextButtonBase::kFailedPress);
  }
  return 1;
}

void CTextBoxButtonTracker::OnHold(const XEvent&) {}
