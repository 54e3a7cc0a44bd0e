// The text box's construction and lifetime, focus, settings, moving and showing. Layout is in
// CTextBoxLayout.cpp, drawing in CTextBoxDrawing.cpp, presses, keys and the caret in
// CTextBoxEditing.cpp.
#include "widgets/text/CTextBox.h"

#include "framework/core/XExceptions.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XLayerPane.h"
#include "widgets/text/CCursor.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextBoxSettings.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextHyperLinkTracker.h"
#include "widgets/text/CTextScanner.h"

#include <algorithm>

namespace {

// Coordinates from outside (a text's settings) kept where their differences cannot overflow.
constexpr LONG kFarthest = 1 << 20;
// A value beyond 1048576 in either direction is cut to that limit, so 5000000 becomes 1048576. Two
// bounded values then differ by at most 2097152, which a LONG holds easily.
LONG Bounded(LONG v) { return std::clamp<LONG>(v, -kFarthest, kFarthest); }
XRect Bounded(const XRect& r) { return XRect(Bounded(r.left), Bounded(r.top), Bounded(r.right), Bounded(r.bottom)); }
XPoint Bounded(const XPoint& p) { return XPoint(Bounded(p.x), Bounded(p.y)); }

}  // namespace

// The second test relies on the first step having filled the low nibble: a value still below 16
// has no vertical flag. So 0 becomes 1 and then 0x11, 0x04 becomes 0x14, 0x20 becomes 0x21, and
// 0x42 stays as it is.
BYTE CTextBox::StoredJustification(BYTE flags) {
  if ((flags & 0x0F) == 0) flags = static_cast<BYTE>(flags + 1);
  if (flags < 16) flags = static_cast<BYTE>(flags + 16);
  return flags;
}

// Font and owner are taken before the layout and the drawing, since Update makes the animation on
// owner_ and draws in font_. The frame starts without size at the point, and Update gives it at
// least one pixel each way.
CTextBox::CTextBox(const XPoint& point, LONG fontId, XAnimationLayer* owner) {
  Init();
  const XPoint at = Bounded(point);
  frame_ = XRect(at.x, at.y, at.x, at.y);
  TakeFont(fontId, true);
  TakeOwner(owner);
  FinishLayout(-1, 0);
  Update();
}

CTextBox::CTextBox(const XPoint& point, const CTextBuffer& text, LONG fontId, XAnimationLayer* owner) {
  Init();
  text_ = text;
  const XPoint at = Bounded(point);
  frame_ = XRect(at.x, at.y, at.x, at.y);
  TakeFont(fontId, true);
  TakeOwner(owner);
  FinishLayout(-1, 0);
  Update();
}

CTextBox::CTextBox(const XPoint& point, LONG width, const CTextBuffer& text, LONG fontId, BYTE justification,
                   XAnimationLayer* owner) {
  Init();
  // The mode is set before the layout, because a box starts as kSizedToText.
  mode_ = kFixedWidth;
  text_ = text;
  const XPoint at = Bounded(point);
  frame_ = XRect(at.x, at.y, at.x, at.y);
  justification_ = StoredJustification(justification);
  TakeFont(fontId, true);
  TakeOwner(owner);
  Layout(-1, Bounded(width));
  Update();
}

CTextBox::CTextBox(const XRect& frame, LONG editable, const CTextBuffer& text, LONG fontId, BYTE justification,
                   const XRect& textRect, XAnimationLayer* owner) {
  Init();
  mode_ = kFixedFrame;
  text_ = text;
  frame_ = Bounded(frame);
  frame_.Normalize();
  editable_ = editable;
  justification_ = StoredJustification(justification);
  textRect_ = Bounded(textRect);
  TakeFont(fontId, true);
  TakeOwner(owner);
  if (editable_ != 0) {
    // The caret is made before the box joins the focus list, because Focus, which that list calls,
    // goes straight on to ShowCaret.
    caret_ = std::make_unique<CCursor>(owner_, XRect(0, 0, 1, 1));
    JoinFocusList();
  }
  LayOutByMode();
  Update();
}

CTextBox::CTextBox(const CTextBoxSettings& settings) {
  Init();
  text_ = settings.text;
  backColour_ = static_cast<BYTE>(settings.backColour);
  if (settings.colorMap.HasPairs()) SetColorMap(settings.colorMap);
  lineSpacing_ = settings.lineSpacing;
  SetBorder(static_cast<BYTE>(settings.borderColour), settings.borderWidth);
  SetBackSprite(settings.backSpriteId, Bounded(XPoint(settings.backX, settings.backY)));
  editable_ = settings.editable;
  justification_ = StoredJustification(settings.justification);
  textRect_ = Bounded(XRect(settings.textLeft, settings.textTop, settings.textRight, settings.textBottom));
  // TakeFont overwrites charSpacing_ with the font's own spacing, so the record's value has to be
  // stored after it. With false, DefaultFontId goes to the font list as it is and is not exchanged
  // for the environment's font.
  TakeFont(settings.fontId, false);
  charSpacing_ = settings.charSpacing;
  TakeOwner(settings.owner);
  const XRect frame(settings.frameLeft, settings.frameTop, settings.frameRight, settings.frameBottom);
  // A frame other than kEmptyRect wins over the origin and the width. Otherwise the box starts
  // without size at its origin, where a width of -1 chooses mode 1 and another width mode 2.
  if (frame != kEmptyRect) {
    mode_ = kFixedFrame;
    frame_ = Bounded(frame);
    frame_.Normalize();
  } else {
    const XPoint at = Bounded(XPoint(settings.originX, settings.originY));
    frame_ = XRect(at.x, at.y, at.x, at.y);
    mode_ = settings.width == -1 ? kSizedToText : kFixedWidth;
  }
  if (editable_ != 0) JoinFocusList();
  if (mode_ == kFixedWidth) {
    Layout(-1, settings.width);
  } else {
    LayOutByMode();
  }
  Update();
}

// The link tracker and the focus list are told first, while the box is still whole. The animation
// loses its holder before it is deleted, so its end is not reported back to a box that is itself
// going.
CTextBox::~CTextBox() {
  CTextHyperLinkTracker::ForgetBox(this);
  if (CTextBoxList* list = GetCurrentFocusList()) list->RemoveBox(this);
  if (animation_ != nullptr) {
    animation_->SetHolder(nullptr);
    animation_.reset();
  }
  placed_.Clear();
  colorMap_.reset();
  caret_.reset();
}

// Runs first in each constructor, before text_ is assigned, so the scanner exists by the time a
// layout starts.
void CTextBox::Init() { scanner_ = std::make_unique<CTextScanner>(text_); }

LONG CTextBox::EnvironmentFontId() {
  const CTextEnvironment* environment = GetCurrentTextEnvironment();
  return environment != nullptr ? environment->GetDefaultFontId() : DefaultFontId;
}

// Throws XRangeException when there is no current font list. The font's extra spacing replaces
// charSpacing_, so a caller with its own spacing sets it afterwards.
void CTextBox::TakeFont(LONG fontId, bool replaceDefault) {
  CTextFontList* fonts = GetCurrentFontList();
  if (fonts == nullptr) throw XRangeException();
  if (replaceDefault && fontId == DefaultFontId) fontId = EnvironmentFontId();
  font_ = fonts->GetFont(fontId);
  charSpacing_ = font_->GetExtraSpacing();
}

// A given owner is kept; a null one is replaced by the environment's layer. Without an environment
// owner_ stays null, which is why its users, such as GetPane and BringToFront, test it.
void CTextBox::TakeOwner(XAnimationLayer* owner) {
  if (owner == nullptr) {
    if (const CTextEnvironment* environment = GetCurrentTextEnvironment()) owner = environment->GetLayer();
  }
  owner_ = owner;
}

// The first editable box finds no list and creates the current one around itself; later boxes take
// the focus in the list that exists.
void CTextBox::JoinFocusList() {
  if (CTextBoxList* list = GetCurrentFocusList()) {
    list->SetFocus(this);
  } else {
    SetCurrentFocusList(std::make_unique<CTextBoxList>(this));
  }
}

void CTextBox::OnTextSpriteDeleted(CTextSpriteAnimation* sprite) {
  // Only the box's own animation counts, compared by address. It is then released and not reset,
  // because its deletion is already under way and a reset would delete it a second time.
  if (sprite != animation_.get()) return;
  // The layer is going while the box lives on: the caret goes while the layer can still take
  // it out, and nothing is drawn again.
  (void)animation_.release();
  caret_.reset();
  owner_ = nullptr;
  // From here on Update, Relayout and SetFont return at once, so no new animation is made for the
  // lost layer.
  detached_ = true;
}

void CTextBox::Focus() {
  // A repeated call changes nothing, so the caret is shown once for each gain of focus.
  if (focused_ != 0) return;
  focused_ = 1;
  ShowCaret();
}

void CTextBox::Unfocus() {
  if (focused_ == 0) return;
  focused_ = 0;
  HideCaret();
}

XLayerPane* CTextBox::GetPane() const { return owner_ != nullptr ? owner_->GetPane() : nullptr; }

void CTextBox::UpdatePane() {
  if (XLayerPane* pane = GetPane()) pane->UpdateNow();
}

// The animation takes the new corner itself, the caret only the difference: from (10, 10) to (15,
// 12) it moves by (5, 2). frame_ is changed before the objects are drawn, since DrawEmbedAnims
// hands them its top-left corner.
void CTextBox::MoveTo(const XPoint& point) {
  const XPoint at = Bounded(point);
  if (at == frame_.TopLeft()) return;
  const XPoint delta = at - frame_.TopLeft();
  frame_ = frame_.OffsetBy(delta);
  if (animation_ != nullptr) animation_->MoveTo(at.x, at.y);
  if (editable_ != 0 && caret_ != nullptr) {
    if (owner_ != nullptr) owner_->BringToFront(caret_.get());
    caret_->MoveBy(delta.x, delta.y);
  }
  DrawEmbedAnims(kAnimTag, 1);
  DrawEmbedAnims(kAnimTag, 0);
}

// MoveTo uses the old corner to find the distance, so the position is changed first and the size
// after it. Nothing is laid out here, and the lines stay as they were until Relayout.
void CTextBox::SetFrame(const XRect& rect) {
  XRect frame = Bounded(rect);
  frame.Normalize();
  MoveTo(frame.TopLeft());
  frame_.right = frame_.left + frame.Width();
  frame_.bottom = frame_.top + frame.Height();
  // The animation is kept at least 1 by 1 even when frame_ itself has no width or height.
  if (animation_ != nullptr) animation_->Resize(XSize(std::max<LONG>(frame.Width(), 1), std::max<LONG>(frame.Height(), 1)));
}

void CTextBox::Show() {
  if (animation_ != nullptr) animation_->Show();
  ShowCaret();
}

void CTextBox::Hide() {
  if (animation_ != nullptr) animation_->Hide();
  HideCaret();
}

void CTextBox::BringToFront() {
  if (owner_ == nullptr || animation_ == nullptr) return;
  // The order builds the stack from the bottom: the box's own picture, the placed objects, the
  // objects of the text and last the caret, which would otherwise be covered.
  owner_->BringToFront(animation_.get());
  BringEmbedsToFront(1);
  BringEmbedsToFront(0);
  if (caret_ != nullptr) owner_->BringToFront(caret_.get());
}

void CTextBox::BringEmbedsToFront(int placed) {
  const EmbedList* list = placed != 0 ? &placed_ : text_.GetEmbedList();
  if (list == nullptr) return;
  for (EmbedRef* ref = list->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref)) {
    if (EmbedObj* object = ref->GetObject(); object != nullptr && object->IsAnimation() == 1) object->BringToFront();
  }
}

void CTextBox::SetFont(LONG fontId) {
  // Asking for the font already in use costs no layout. Unlike TakeFont, this leaves charSpacing_
  // alone and does not exchange DefaultFontId for the environment's font.
  if (detached_ || (font_ != nullptr && font_->GetId() == fontId)) return;
  CTextFontList* fonts = GetCurrentFontList();
  if (fonts == nullptr) throw XRangeException();
  font_ = fonts->GetFont(fontId);
  Relayout(1, 0);
}

// The box keeps its own copy, made on first use, so later changes to the caller's map do not reach
// it. Nothing is redrawn here.
void CTextBox::SetColorMap(const CTextColorMap& map) {
  if (!colorMap_) colorMap_ = std::make_unique<CTextColorMap>();
  *colorMap_ = map;
}

void CTextBox::GetSettings(CTextBoxSettings& out) const {
  out.owner = owner_;
  out.originX = frame_.left;
  out.originY = frame_.top;
  out.text = text_;
  out.fontId = font_ != nullptr ? font_->GetId() : DefaultFontId;
  out.width = static_cast<SHORT>(frame_.Width());
  // The frame is written in all modes, so a box built from this record takes mode 3 whenever the
  // frame is not kEmptyRect.
  out.frameLeft = frame_.left;
  out.frameTop = frame_.top;
  out.frameRight = frame_.right;
  out.frameBottom = frame_.bottom;
  out.justification = justification_;
  out.textLeft = textRect_.left;
  out.textTop = textRect_.top;
  out.textRight = textRect_.right;
  out.textBottom = textRect_.bottom;
  out.editable = editable_;
  out.borderColour = borderColour_;
  out.borderWidth = borderWidth_;
  out.backSpriteId = backSpriteId_;
  out.backX = backAt_.x;
  out.backY = backAt_.y;
  // A box without a colour map leaves the record's map as the caller passed it.
  if (colorMap_) out.colorMap = *colorMap_;
  out.lineSpacing = lineSpacing_;
  out.backColour = backColour_;
  out.lastFlag = 0;
}
