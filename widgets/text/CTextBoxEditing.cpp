// The text box's presses, editing keys and caret.
#include "widgets/text/CTextBox.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/graphics/XPixelMap.h"
#include "widgets/text/CCursor.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>

namespace {
constexpr BYTE kReturn = 13, kBlank = 32;
}  // namespace

// A press is offered in a fixed order: first to the objects in the text, even outside the text
// rectangle, then to a link, and last to the caret. PlaceCaret does nothing in a box without the
// focus, so the focus list is joined before anything else.
int CTextBox::OnMouseDown(const XEvent& event) {
  if (editable_ != 0) JoinFocusList();
  XEvent local = event;
  local.where = event.where - frame_.TopLeft();
  if (const EmbedList* objects = text_.GetEmbedList()) {
    for (EmbedRef* ref = objects->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref))
      if (ref->OnMouseDown(local) != 0) return 1;
  }
  if (!textRect_.Contains(local.where)) return 0;
  const LONG index = CaretIndexAt(local.where.x, local.where.y);
  if (StartLinkTracking(index) != 0) return 1;
  if (editable_ != 0) {
    caretIndex_ = index;
    // The 1 keeps the caret on the pressed line when the index also fits the start of the next
    // one. CaretIndexAt has left the number of that line in caretLine_.
    PlaceCaret(1);
  }
  return 1;
}

int CTextBox::StartLinkTracking(LONG index) {
  const EmbedList* objects = text_.GetEmbedList();
  if (objects == nullptr) return 0;
  for (EmbedRef* ref = objects->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref)) {
    EmbedObj* object = ref->GetObject();
    if (object == nullptr || object->GetKind() != EmbedObj::kHyperLink) continue;
    const LONG p = ref->GetKey();
    // A link that colours to the end of the text (-1) covers everything after its mark.
    const LONG covered = object->GetCoveredCount() < 0 ? text_.GetLength() - p - 1 : object->GetCoveredCount();
    // These are caret indexes, not characters, so both ends count. A mark at 4 that covers 3
    // characters has them at 5 to 7 and answers to indexes 5 to 8, where 8 is the place after the
    // last one.
    if (p + 1 <= index && index <= p + covered + 1) {
      object->StartLinkTracker(*this, *ref);
      return 1;
    }
  }
  return 0;
}

// The event's point carries the key: y is the key code, x the character of a key without a case of
// its own. Moving and deleting end in PlaceCaret, typing returns through InsertCharacter, and 0
// means the key was not taken.
int CTextBox::OnKey(const XEvent& event) {
  if (editable_ == 0 || detached_) return 0;
  const LONG length = text_.GetLength();
  switch (event.where.y) {
    case kKeyBack:
      // At the start of the text there is nothing to delete, but the key still counts as taken.
      if (caretIndex_ - 1 < 0) {
        caretIndex_ = 0;
      } else {
        --caretIndex_;
        text_.Delete(caretIndex_, 1);
        Relayout(1, 0);
      }
      break;
    case kKeyEnd:
      caretIndex_ = length;
      break;
    case kKeyHome:
      caretIndex_ = 0;
      break;
    case kKeyLeft:
      caretIndex_ = std::max<LONG>(caretIndex_ - 1, 0);
      break;
    case kKeyRight:
      caretIndex_ = std::min<LONG>(caretIndex_ + 1, length);
      break;
    case kKeyUp:
    case kKeyDown:
      break;
    case kKeyReturn:
      return InsertCharacter(char(kReturn));
    default: {
      const int c = event.where.x;
      if (c <= 0 || c > 255 || font_ == nullptr || !font_->HasGlyph(BYTE(c))) return 0;
      return InsertCharacter(char(c));
    }
  }
  PlaceCaret(0);
  return 1;
}

// The character goes in as a text of one byte, so that Insert also moves the keys of the objects
// behind it. The caret index steps past it before the relayout.
int CTextBox::InsertCharacter(char c) {
  oneChar_ = c;
  text_.Insert(oneChar_, caretIndex_);
  ++caretIndex_;
  Relayout(1, 0);
  return 1;
}

// An index outside the text moves to the nearer end. The answer is the index in force.
LONG CTextBox::SetCaret(LONG index) {
  index = std::clamp<LONG>(index, 0, text_.GetLength());
  if (index != caretIndex_) {
    caretIndex_ = index;
    PlaceCaret(0);
  }
  return caretIndex_;
}

// Lines are tried from the top down, and x is brought to the edges of the chosen line, so a press
// beside it lands at its start or end. The line's number, counted from 1, stays in caretLine_ for
// FindCaretLine.
LONG CTextBox::CaretIndexAt(LONG x, LONG y) {
  if (font_ == nullptr) return 0;
  LONG number = 1;
  for (const CTextLineDesc* line = lines_.GetFirst(); line != nullptr; line = CTextLineDescList::Next(line), ++number) {
    const XRect& drawn = line->drawn;
    const bool inside = y >= drawn.top && y < drawn.bottom && x >= drawn.left && x < drawn.right;
    if (!inside && y > drawn.bottom) continue;
    if (!inside) x = std::clamp(x, drawn.left, drawn.right);
    caretLine_ = number;
    const LONG dx = x - drawn.left;
    if (line->count == 1) {
      // One character: the caret goes after it from its middle on.
      LONG half = 0;
      font_->CharWidth(text_, line->start, &half);
      // The place after a return belongs to the next line, so a press on a lone return stays
      // before it.
      return line->start + (dx >= half && text_.GetByte(line->start) != kReturn ? 1 : 0);
    }
    return line->start + font_->IndexAtX(text_, line->start, line->count, dx);
  }
  if (!lines_.IsEmpty()) {
    caretLine_ = lines_.GetCount();
    return text_.GetLength();
  }
  caretLine_ = 1;
  return 0;
}

// The flag is set first because PlaceCaret returns early while it is 0.
void CTextBox::ShowCaret() {
  caretShown_ = 1;
  if (caret_ != nullptr && focused_ != 0 && editable_ != 0) caret_->EnableBlink();
  PlaceCaret(0);
}

void CTextBox::HideCaret() {
  if (caret_ != nullptr) caret_->DisableBlink();
  caretShown_ = 0;
}

LONG CTextBox::FindCaretLine(int flag, CTextLineDesc** found) {
  *found = nullptr;
  LONG number = 1;
  for (CTextLineDesc* line = lines_.GetFirst(); line != nullptr; line = CTextLineDescList::Next(line), ++number) {
    const LONG end = line->start + line->count;
    if (caretIndex_ < line->start || caretIndex_ > end) continue;
    if (caretIndex_ == end && line->count > 0) {
      const BYTE last = text_.GetByte(end - 1);
      if (last == kBlank) {
        const bool isLast = CTextLineDescList::Next(line) == nullptr;
        if (!isLast && !(flag != 0 && number == caretLine_)) continue;
      } else if (last == kReturn) {
        continue;
      }
    }
    *found = line;
    return number;
  }
  return 0;
}

void CTextBox::PlaceCaret(int flag) {
  if (editable_ == 0 || focused_ == 0 || caretShown_ == 0 || font_ == nullptr || detached_) return;
  CTextFont& font = *font_;
  if (caretIndex_ > text_.GetLength()) {
    caretIndex_ = 0;
    caretLine_ = 1;
  }
  CTextLineDesc* line = nullptr;
  const LONG number = FindCaretLine(flag, &line);
  LONG x, y, height;
  if (line != nullptr) {
    caretLine_ = number;
    height = std::max<LONG>(line->drawn.Height(), font.GetLineHeight());
    y = frame_.top + line->drawn.top;
    x = frame_.left + line->x + font.TextWidth(text_, line->start, caretIndex_ - line->start);
    if ((justification_ & kSpread) != 0) {
      const LONG before = scanner_->CountRange(' ', line->start, caretIndex_ - line->start, 1);
      const LONG inLine = scanner_->CountRange(' ', line->start, line->count, 1);
      const LONG blank = font.GetGlyph(' ').width;
      // TextWidth counted each blank at its plain width, so only the difference is added. With
      // blanks 4 wide, advances of 6 and a last one of 7, a caret after all three blanks moves by
      // 2 + 2 + 3 = 7.
      for (LONG k = 1; k <= before; ++k) x += (k == inLine ? line->lastBlankAdvance : line->blankAdvance) - blank;
    }
  } else {
    height = font.GetLineHeight();
    y = frame_.top + textRect_.top + font.GetLargestDescent() + font.GetLargestAscent() - font.GetLineHeight();
    x = frame_.left + textRect_.left;
  }
  height = std::max<LONG>(height, 1);
  // The left edge is applied last and so wins when the rectangle is too narrow for both limits.
  x = std::max(std::min(x, frame_.left + textRect_.right - 1), frame_.left + textRect_.left);
  // A caret on a line scrolled out, or below the frame, stays inside the frame.
  y = std::max(std::min(y, frame_.bottom - height), frame_.top);
  if (caret_ != nullptr) {
    if (caret_->GetSize() != XSize(1, height)) caret_->Resize(XSize(1, height));
  } else {
    caret_ = std::make_unique<CCursor>(owner_, XRect(x, y, x + 1, y + height));
  }
  DrawCaretLine(height);
  caret_->MoveTo(x, y);
  caret_->Invalidate(1);
  caret_->RestartBlink();
}

// The font is used unchecked here; PlaceCaret has returned already when there is none.
void CTextBox::DrawCaretLine(LONG height) {
  if (caret_ == nullptr || caret_->GetPixelMap() == nullptr) return;
  CTextFont& font = *font_;
  const BYTE colour =
      colorMap_ && colorMap_->HasPairs() ? colorMap_->Map(font.GetInkColor()) : GetFontInkColor(font);
  DrawPixelMapLine(*caret_->GetPixelMap(), XPoint(0, 0), XPoint(0, height), colour, 1, nullptr);
}
