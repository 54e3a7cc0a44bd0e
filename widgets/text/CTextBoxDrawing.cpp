// The text box's drawing: every draw repaints the box's whole pixel map (background, border,
// placed objects, the lines from the first shown one) and damages only the box's animation.
#include "widgets/text/CTextBox.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XSprite.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/base/Exceptions.h"
#include "widgets/text/CCursor.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>
#include <cstring>

namespace {

// A font's style (both colour maps, with their counts and underline flags) and its spacing,
// put back when the scope ends: the box's drawing leaves the shared font as it found it.
class SavedFontStyle {
 public:
  // The style is captured at construction, so this object has to be made before the drawing
  // changes the font's map or spacing.
  explicit SavedFontStyle(CTextFont& font)
      : font_(font), drawing_(font.DrawingMap()), saved_(font.SavedMap()), spacing_(font.GetExtraSpacing()) {}
  ~SavedFontStyle() {
    drawing_.PutBack(font_.DrawingMap());
    saved_.PutBack(font_.SavedMap());
    font_.SetExtraSpacing(spacing_);
  }
  SavedFontStyle(const SavedFontStyle&) = delete;
  SavedFontStyle& operator=(const SavedFontStyle&) = delete;

 private:
  CTextFont& font_;
  CTextColorMapState drawing_;
  CTextColorMapState saved_;
  SHORT spacing_;
};

}  // namespace

// Both corners are clamped to the map, and a reversed rectangle is made empty, so memset never
// gets a negative length. On a map 16 wide, left -5 and right 20 fill columns 0 to 15; left 8 and
// right 3 give width 0.
void CTextBox::FillRect(XPixelMap& map, const XRect& rect, BYTE colour) {
  XPixelMapBits bits(map, 1);
  if (!bits.IsValid()) return;
  XRect r(std::clamp<LONG>(rect.left, 0, bits.Width()), std::clamp<LONG>(rect.top, 0, bits.Height()),
          std::clamp<LONG>(rect.right, 0, bits.Width()), std::clamp<LONG>(rect.bottom, 0, bits.Height()));
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  for (LONG y = r.top; y < r.bottom; ++y) std::memset(bits.Row(y) + r.left, colour, std::size_t(r.Width()));
}

// The font is shared between boxes, so its target is set again before each drawing. The answer is
// false when the font, the animation or its map is absent.
bool CTextBox::TargetAnimationMap() {
  if (font_ == nullptr || animation_ == nullptr || animation_->GetPixelMap() == nullptr) return false;
  font_->SetTarget(animation_->GetPixelMap(), frame_.TopLeft());
  return true;
}

void CTextBox::Update() {
  if (detached_) return;
  if (frame_.right <= frame_.left) frame_.right = frame_.left + 1;
  if (frame_.bottom <= frame_.top) frame_.bottom = frame_.top + 1;
  // The pixel map is at most kMaxSide square, whatever a text's settings ask for.
  if (frame_.right - frame_.left > kMaxSide) frame_.right = frame_.left + kMaxSide;
  if (frame_.bottom - frame_.top > kMaxSide) frame_.bottom = frame_.top + kMaxSide;
  // The text rectangle is clamped only after the frame has its final size.
  ClampTextRect();
  if (animation_ != nullptr) {
    animation_->Invalidate(0);
    animation_->Resize(frame_.Size());
  } else {
    animation_ = std::make_unique<CTextBoxAnimation>(static_cast<XAnimationHost*>(owner_), frame_, this);
    // As holder, the box hears through OnTextSpriteDeleted when the layer deletes the animation.
    // The text's objects and then the caret are brought in front of the new animation.
    animation_->SetHolder(this);
    BringEmbedsToFront(0);
    if (caret_ != nullptr && owner_ != nullptr) owner_->BringToFront(caret_.get());
  }
  if (animation_->GetPixelMap() == nullptr) return;
  // The background fills the whole map, so it comes before the objects and the lines, which would
  // be wiped out otherwise.
  DrawBackground(1);
  TargetAnimationMap();
  DrawEmbedAnims(kAllTag, 1);
  DrawLines();
  animation_->Invalidate(1);
}

void CTextBox::RedrawInPlace(int background) {
  if (animation_ == nullptr || animation_->GetPixelMap() == nullptr) return;
  animation_->Invalidate(0);
  // Without the background the old pixels stay, and objects and lines are drawn over them.
  if (background != 0) DrawBackground(1);
  TargetAnimationMap();
  DrawEmbedAnims(kAllTag, 1);
  DrawLines();
  animation_->Invalidate(1);
}

void CTextBox::Relayout(int redraw, int updatePane) {
  if (detached_) return;
  switch (mode_) {
    case kSizedToText:
    case kFixedWidth:
      LayOutByMode();
      Update();
      break;
    default:
      LayOutByMode();
      if (animation_ != nullptr && animation_->GetBounds() == frame_) {
        Update();
      } else {
        // The redraw flag matters on this path alone; Update repaints the background whatever it
        // says.
        RedrawInPlace(redraw);
      }
      break;
  }
  if (updatePane != 0) UpdatePane();
}

void CTextBox::SetJustification(BYTE flags) {
  const BYTE stored = StoredJustification(flags);
  // The stored forms are compared, so passing 0 to a box that holds 0x11 counts as unchanged. In
  // mode 1 a new value is stored, but nothing is aligned or drawn.
  if (stored == justification_) return;
  justification_ = stored;
  if (mode_ == kSizedToText || detached_) return;
  AlignLines();
  RedrawInPlace(1);
}

void CTextBox::Redraw() {
  if (!TargetAnimationMap()) return;
  DrawLines();
  animation_->Invalidate(1);
}

void CTextBox::DrawLines() {
  if (font_ == nullptr || font_->GetTarget() == nullptr) return;
  CTextFont& font = *font_;
  {
    // The inner block ends before PlaceCaret, so the shared font has its own colours and spacing
    // back by the time the caret is placed.
    SavedFontStyle saved(font);
    if (colorMap_ && colorMap_->HasPairs()) font.DrawingMap() = *colorMap_;
    if (charSpacing_ != font.GetExtraSpacing()) font.SetExtraSpacing(charSpacing_);
    if (mode_ == kSizedToText) {
      CTextMeasure m;
      font.MeasureText(text_, m);
      // A descent beyond the font's largest pushes the pen down by the excess. With a largest
      // ascent of 12, a largest descent of 3 and a measured descent of 5 the pen goes to row 14; a
      // measured ascent of 20 raises that to 20.
      LONG ascent = font.GetLargestAscent() + (m.descent > font.GetLargestDescent() ? m.descent - font.GetLargestDescent() : 0);
      ascent = std::max(ascent, m.ascent);
      // The baseline row below the ascent's rows (the frame's height counts it too).
      font.SetPen(0, ascent);
      font.DrawText(text_);
    } else {
      DrawLaidOutLines();
    }
  }
  PlaceCaret(0);
}

void CTextBox::DrawLaidOutLines() {
  CTextFont& font = *font_;
  const LONG first = firstLine_, count = lines_.GetCount();
  LONG slack = 0, offset = 0;
  if (first > 0) {
    // Scrolling puts the baseline of the last hidden line at the top of the text rectangle. With
    // top 4, baselines 14, 28 and 42 and first 1, the offset is 10, so the next lines are drawn at
    // 18 and 32.
    if (const CTextLineDesc* above = lines_.Line(first - 1)) offset = above->baseline - textRect_.top;
  } else {
    slack = VerticalSlack();
  }
  LONG i = 0;
  for (CTextLineDesc* line = lines_.GetFirst(); line != nullptr; line = CTextLineDescList::Next(line), ++i) {
    if (i < first) {
      // Scrolled out: above the frame, where no press finds it.
      const XRect rect(line->rect.left, -1 - line->height, line->rect.right, -1);
      // A hidden line of height 12 gets rows -13 to -1. If its own top is 4, the displacement is
      // -17.
      line->displacement = static_cast<SHORT>(rect.top - line->rect.top);
      line->drawn = rect;
      continue;
    }
    LONG y = line->baseline;
    // The first flag that matches decides. Slack is computed only for an unscrolled box, so a
    // scrolled one takes this branch whatever its flags; unscrolled, the offset is 0 and the
    // baseline stays.
    if ((justification_ & kTop) != 0 || mode_ == kFixedWidth || first > 0) {
      y -= offset;
    } else if ((justification_ & kBottom) != 0) {
      y += slack;
    } else if ((justification_ & kMiddle) != 0) {
      y += slack >> 1;
    } else if ((justification_ & kSpreadLines) != 0 && slack != 0) {
      // With slack 30 and four lines the shifts are 0, 10, 20 and 30. The last line takes the full
      // slack directly, which avoids rounding and, for a single line, a division by count - 1 = 0.
      y = count - i == 1 ? y + slack : static_cast<LONG>(double(slack) / double(count - 1) * double(i) + double(y));
    }
    font.SetPen(line->x, y);
    // The spread width is what the insets leave: a text rectangle 200 wide with insets 10 and 30
    // gives 160.
    if ((justification_ & kSpread) != 0) {
      font.DrawJustified(text_, line->start, line->visible,
                         textRect_.right - textRect_.left - line->leftInset - line->rightInset);
    } else {
      font.DrawRange(text_, line->start, line->count);
    }
    // The shift is kept with the line, so drawn holds where the line really appears while rect
    // keeps its laid-out place.
    line->displacement = static_cast<SHORT>(y - line->baseline);
    line->drawn = line->rect.OffsetBy(XPoint(0, line->displacement));
  }
}

LONG CTextBox::VerticalSlack() {
  if (mode_ != kFixedFrame || (justification_ & kTop) != 0 || lines_.IsEmpty() || font_ == nullptr) return 0;
  const CTextLineDesc& last = *lines_.GetLast();
  CTextMeasure m;
  // The last line is measured because it may hold something deeper than the font. With the text
  // rectangle from 0 to 100, a last baseline of 60 and a descent of 4 the slack is 35; a baseline
  // of 97 would pass the bottom and gives 0.
  font_->MeasureRange(text_, last.start, last.count, m);
  const LONG d = std::max<LONG>(font_->GetLargestDescent(), m.descent);
  const LONG b = last.baseline;
  if (b + d - textRect_.top > textRect_.bottom - textRect_.top) return 0;
  return textRect_.bottom - b - d - 1;
}

void CTextBox::DrawBackground(int flag) {
  if (animation_ == nullptr || animation_->GetPixelMap() == nullptr) return;
  XPixelMap& map = *animation_->GetPixelMap();
  const XRect whole(XPoint(), map.GetSize());
  // Without a sprite the colour is filled whatever the flag says; with one, the flag decides
  // whether the colour goes under it. The border comes last, so the picture cannot cover it.
  if (backSpriteId_ == -1) {
    FillRect(map, whole, backColour_);
  } else {
    if (flag != 0) FillRect(map, whole, backColour_);
    try {
      XSprite sprite(backSpriteId_);
      sprite->DrawInto(backAt_.x, backAt_.y, map, whole, 1, XFixed::FromInt(1), XFixed::FromInt(1));
    } catch (const CResourceException&) {
      // A background picture that no archive holds (a 'tbox' of a text may name any) leaves
      // the background as it is.
    }
  }
  if (borderWidth_ > 0) DrawBorder();
}

void CTextBox::DrawBorder() {
  if (borderWidth_ <= 0 || animation_ == nullptr || animation_->GetPixelMap() == nullptr) return;
  const LONG w = frame_.Width(), h = frame_.Height();
  // The width is limited to half of each side: 8 on a frame of 20 by 10 becomes 5. The reduced
  // value is stored and so holds for later drawings too.
  borderWidth_ = static_cast<SHORT>(std::min<LONG>({borderWidth_, w / 2, h / 2}));
  DrawPixelMapFrame(*animation_->GetPixelMap(), XRect(0, 0, w, h), borderColour_, borderWidth_);
}

void CTextBox::DrawEmbedAnims(FourCharCode tag, int placed) {
  const EmbedList* list = placed != 0 ? &placed_ : text_.GetEmbedList();
  if (list == nullptr || animation_ == nullptr || animation_->GetPixelMap() == nullptr) return;
  XPixelMap& map = *animation_->GetPixelMap();
  const XRect clip(XPoint(), map.GetSize());
  for (EmbedRef* ref = list->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref)) {
    EmbedObj* object = ref->GetObject();
    if (object == nullptr) continue;
    // kAllTag takes the whole list. kAnimTag also takes objects that call themselves animations
    // under another tag, which is what MoveTo relies on.
    if (tag == kAllTag || tag == object->GetTag() || (tag == kAnimTag && object->IsAnimation() == 1))
      object->Draw(ref->GetDrawnRect().TopLeft(), frame_.TopLeft(), map, clip);
  }
}

int CTextBox::ScrollLines(LONG delta) {
  // The upper limit is the line count itself, so the last line can be scrolled out as well. With
  // 10 lines and firstLine_ 8, a delta of 5 gives 10 and a delta of -20 gives 0.
  const LONG next = std::clamp<LONG>(LONG(firstLine_) + delta, 0, lines_.GetCount());
  if (next == firstLine_) return 0;
  firstLine_ = static_cast<SHORT>(next);
  RedrawInPlace(1);
  return 1;
}
