// The text box's layout: line breaking into line descriptors, the room placed objects leave on
// each line, alignment and the frame's size.
#include "widgets/text/CTextBox.h"

#include "framework/graphics/XPixelMap.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextScanner.h"

#include <algorithm>
#include <limits>
#include <cstdlib>

namespace {
constexpr BYTE kReturn = 13, kBlank = 32, kTab = 9;
}  // namespace

// One pass over the text, a line at a time. Positions and widths as in the box; baselines are
// relative to the frame.
struct CTextBox::LineBreaker {
  LineBreaker(CTextBox& box, const XRect& rect) : box(box), font(*box.font_), text(box.text_), rect(rect) {}

  // Each round makes one line: StartLine sets its place and room, and TakeCharacter runs until the
  // line is emitted. A text without characters still gets one empty line, through EmitLastLine.
  void Run() {
    leading = font.GetLeading();
    // StartLine adds the size and the leading to this, so the first baseline comes out at the
    // largest ascent below rect.top. With ascent 10, size 12, leading 2 and top 0 this gives -4,
    // and then -4 + 12 + 2 = 10.
    baseline = font.GetLargestAscent() - font.GetSize() - leading + rect.top;
    for (;;) {
      StartLine();
      bool ended = false;
      while (!ended) {
        if (p >= text.GetLength()) {
          EmitLastLine();
          return;
        }
        ended = TakeCharacter();
      }
      // A full line that took the last character ends the text; only a return makes the
      // empty line after it.
      if (p >= text.GetLength() && text.GetByte(p - 1) != kReturn) return;
      // The box's own line spacing counts from the second line on; the first line was placed with
      // the font's leading.
      leading = box.lineSpacing_ == kFontLeading ? font.GetLeading() : box.lineSpacing_;
    }
  }

  // The new line hangs from the baseline before it, lowered by the deeper of the font's and the
  // objects' descent. A baseline of 10 with descent 3, size 12 and leading 2 gives top 13 and
  // baseline 27. The room is asked for with the font's measures, before objects on the line can
  // lower its baseline.
  void StartLine() {
    lineStart = p;
    const LONG lineTop = baseline + std::max(descent, objectDescent);
    top = lineTop;
    ascent = font.GetLargestAscent();
    descent = font.GetLargestDescent();
    objectDescent = 0;
    baseline = lineTop + font.GetSize() + leading;
    LONG left = 0, right = 0;
    const bool hasRoom = box.AvailableSpan(baseline, ascent, descent, left, right);
    room = hasRoom ? right - left : 0;
    // Placed objects may leave a line no room; the next line lies lower, and the text goes on
    // once it has passed them. Lines that do not move down cannot get past them.
    blocked = !hasRoom && baseline > lastBlockedBaseline;
    if (blocked) lastBlockedBaseline = baseline;
    spanLeft = left;
    spanRight = right;
    // lastBreak and the visible position are meaningful only within a line; lastBreak needs no
    // reset because it is read only while hasBreak is true.
    width = n = breakCount = breakWidth = visibleCount = visibleWidth = breakVisibleCount = breakVisibleWidth = 0;
    hasBreak = false;
  }

  // Answers true when the character ended the line.
  bool TakeCharacter() {
    const BYTE c = text.GetByte(p);
    ++n;
    // The return belongs to the count of its line but not to its visible characters or its width.
    if (c == kReturn) {
      baseline = std::max<LONG>(baseline, top + leading + font.GetSize());
      Emit(n, visibleCount, width);
      ++p;
      return true;
    }
    // The break is noted before the blank is measured, so breakCount includes the blank and
    // breakWidth does not. A blank that opens the line is no break, since nothing stands before
    // it.
    if ((c == kBlank || c == kTab) && p != lineStart) NoteBreak();
    Measure(c);
    // The extra spacing is added only after this test, so the spacing behind a line's last
    // character cannot push it out. With room 20, three letters of 6 and a blank of 4, the blank
    // reaches 22 and ends the line with count 4, visible 3 and width 18.
    if (width > room) {
      EndOverflowingLine();
      return true;
    }
    // A tab is a place to break but still counts as visible; only blanks and zero bytes do not.
    if (c != kBlank && c != 0) {
      visibleCount = n;
      visibleWidth = width;
    }
    width += font.GetExtraSpacing();
    ++p;
    return false;
  }

  // A later break replaces the earlier one, so an overflowing line ends at the last one that
  // fitted.
  void NoteBreak() {
    hasBreak = true;
    breakCount = n;
    breakWidth = width;
    lastBreak = p;
    breakVisibleCount = visibleCount;
    breakVisibleWidth = visibleWidth;
  }

  void Measure(BYTE c) {
    if (c == kObjectMarkCode) {
      MeasureObject();
      return;
    }
    width += font.GetGlyph(c).width;
    baseline = std::max<LONG>(baseline, top + leading + font.GetSize());
  }

  // The object's own answers decide which of its measures count, and a mark without an object
  // takes no room. An object 30 high with offset 5 needs 25 above the baseline; with top 13 and
  // leading 2 it lowers a baseline of 27 to 40. Its offset pushes the next line down through
  // objectDescent.
  void MeasureObject() {
    const EmbedRef* ref = text.FindEmbed(p);
    if (ref == nullptr || ref->GetObject() == nullptr) return;
    EmbedObj& object = *ref->GetObject();
    const XSize size = object.GetSize();
    const LONG spacing = object.AdvancesBySpacing() == 1 ? std::abs(LONG(object.GetSpacing())) : 0;
    const LONG offset = object.DescendsByOffset() == 1 ? object.GetOffset() : 0;
    const LONG h = object.CountsHeight() == 1 ? size.cy : 0;
    const LONG w = object.CountsWidth() == 1 ? size.cx : 0;
    width += spacing + w;
    const LONG above = h - offset;
    baseline = std::max(baseline, top + leading + above);
    ascent = std::max(ascent, above);
    objectDescent = std::max(objectDescent, offset);
  }

  // The line is full: it ends at its last break, else after its last visible character;
  // between placed objects that leave no room the line stays empty and the text goes on lower
  // down; otherwise a first character wider than the room (none in a box with no width) stands
  // alone.
  void EndOverflowingLine() {
    if (hasBreak) {
      const bool upToBreak = breakCount > breakVisibleCount;
      Emit(upToBreak ? breakCount : breakVisibleCount, breakVisibleCount, upToBreak ? breakWidth : breakVisibleWidth);
      // Only the break character itself is passed over; further blanks open the next line.
      p = lastBreak + 1;
    } else if (visibleCount > 0) {
      Emit(visibleCount, visibleCount, visibleWidth);
      // Without a break the word is cut, and the character that did not fit opens the next line.
      p = lineStart + visibleCount;
    } else if (blocked) {
      Emit(0, 0, 0);
      // No character is used up, so the same text is tried again on the next line down.
      p = lineStart;
    } else {
      Emit(1, 1, font.TextWidth(text, lineStart, 1));
      // At least one character is taken here whatever the room, which keeps the loop moving
      // forward.
      p = lineStart + 1;
    }
  }

  // Every character left belongs to the last line (blanks at its start too, so that a caret
  // after them has a line).
  void EmitLastLine() {
    // When the text ends in a blank, the width is the one noted before that blank, so it does not
    // shift a right-aligned or centred line.
    const bool visible = visibleCount >= breakCount;
    Emit(n, visibleCount, visible ? visibleWidth : breakWidth);
  }

  // The insets turn the free span into distances from both edges of rect, as AlignLines expects
  // them. The extra 1 in the height is the row of the baseline itself.
  void Emit(LONG count, LONG visible, LONG lineWidth) {
    auto* line = new CTextLineDesc;
    line->start = lineStart;
    line->count = count;
    line->visible = visible;
    line->width = lineWidth;
    line->baseline = static_cast<SHORT>(baseline);
    line->leftInset = static_cast<SHORT>(spanLeft);
    line->rightInset = static_cast<SHORT>(rect.Width() - spanRight);
    line->ascent = ascent;
    line->descent = std::max(descent, objectDescent);
    line->height = line->ascent + line->descent + 1;
    box.lines_.Append(line, true);
  }

  CTextBox& box;
  CTextFont& font;
  const CTextBuffer& text;
  XRect rect;
  // These carry over from line to line: p is the next character to take, and both descents start
  // at 0 because no line lies above the first.
  LONG leading = 0, baseline = 0, descent = 0, objectDescent = 0, p = 0, lastBreak = 0;
  LONG lineStart = 0, top = 0, ascent = 0, room = 0, spanLeft = 0, spanRight = 0;
  // Counts run from lineStart, and n already includes the character being looked at.
  LONG width = 0, n = 0, breakCount = 0, breakWidth = 0, visibleCount = 0, visibleWidth = 0;
  LONG breakVisibleCount = 0, breakVisibleWidth = 0;
  bool hasBreak = false;
  bool blocked = false;
  // The lowest value lets the first line without room count as blocked.
  LONG lastBlockedBaseline = std::numeric_limits<LONG>::min();
};

// Line breaking and alignment use only the edges and the width, so a height of 0 does no harm
// while the final height is still to be found.
XRect CTextBox::LayoutTextRect(LONG width) const {
  if (textRect_ != kEmptyRect) return textRect_;
  return XRect(0, 0, width, mode_ == kFixedFrame ? frame_.Height() : 0);
}

// A box sized to its text is only measured, without breaking lines. With a fixed width, -1 asks
// FinishLayout to find the height from the last line.
void CTextBox::LayOutByMode() {
  switch (mode_) {
    case kSizedToText:
      FinishLayout(-1, 0);
      break;
    case kFixedWidth:
      Layout(-1, static_cast<SHORT>(frame_.Width()));
      break;
    default: {
      const XRect rect = textRect_ != kEmptyRect ? textRect_ : XRect(0, 0, frame_.Width(), frame_.Height());
      Layout(rect.Height(), rect.Width());
      break;
    }
  }
}

// The steps depend on each other: breaking sets widths and insets, alignment turns them into
// positions, and the frame's height may come from the last line. An empty text has no lines except
// in a fixed frame, where the one empty line gives the caret a place.
void CTextBox::Layout(LONG heightLimit, LONG width) {
  if (font_ == nullptr) return;
  if (text_.GetLength() == 0 && mode_ != kFixedFrame) {
    frame_.right = frame_.left + width;
    frame_.bottom = frame_.top + (heightLimit == -1 ? 0 : heightLimit);
    lines_.Clear();
    return;
  }
  if (textRect_ != kEmptyRect && textRect_.right == 0) textRect_.right = width;
  // AvailableSpan, AlignLines and FinishLayout read layoutRect_, so it must be set before lines
  // are broken.
  layoutRect_ = LayoutTextRect(width);
  lines_.Clear();
  LineBreaker(*this, layoutRect_).Run();
  AlignLines();
  FinishLayout(heightLimit, width);
}

// Finds the widest stretch of the line's band that no placed object with flow 1 covers, measured
// from the left edge of layoutRect_. In a width of 100 with an object from 30 to 50, the free runs
// are 30 and 50 long, and the answer is 50 to 100. Text goes into that one run, not on both sides.
bool CTextBox::AvailableSpan(LONG baseline, LONG ascent, LONG descent, LONG& left, LONG& right) {
  const LONG width = std::max<LONG>(layoutRect_.Width(), 0);
  left = 0;
  right = width;
  if (placed_.IsEmpty()) return true;
  const XRect band(layoutRect_.left, baseline - ascent, layoutRect_.right, baseline + std::max<LONG>(descent, 0) + 1);
  occupancy_.assign(std::size_t(width), 0);
  bool covered = false;
  for (EmbedRef* ref = placed_.GetFirst(); ref != nullptr; ref = EmbedList::Next(ref)) {
    auto* placed = static_cast<PlacedEmbed*>(ref);
    if (placed->GetFlow() != 1 || placed->GetObject() == nullptr) continue;
    // AddPlacedEmbed may have left the drawn rectangle empty, so only its corner is used, with the
    // object's present size.
    const XRect object(placed->GetDrawnRect().TopLeft(), placed->GetObject()->GetSize());
    const XRect taken = band.Intersect(object);
    if (taken.IsEmpty()) continue;
    covered = true;
    const LONG from = std::clamp<LONG>(taken.left - layoutRect_.left, 0, width);
    const LONG to = std::clamp<LONG>(taken.right - layoutRect_.left, 0, width);
    std::fill(occupancy_.begin() + from, occupancy_.begin() + to, BYTE(1));
  }
  // A line that meets no object has the whole width, however narrow: the text always goes on.
  if (!covered) return true;
  LONG bestStart = 0, bestLength = 0;
  for (LONG x = 0; x < width;) {
    if (occupancy_[std::size_t(x)] != 0) {
      ++x;
      continue;
    }
    const LONG start = x;
    while (x < width && occupancy_[std::size_t(x)] == 0) ++x;
    // Of two runs of equal length the left one stays.
    if (x - start > bestLength) {
      bestStart = start;
      bestLength = x - start;
    }
  }
  if (bestLength < kMinFreeRun) {
    left = right = 0;
    return false;
  }
  left = bestStart;
  right = bestStart + bestLength;
  return true;
}

// Left wins over right, and right over centred; without any of them the line stands at the left.
void CTextBox::AlignLines() {
  if (font_ == nullptr) return;
  CTextFont& font = *font_;
  const XRect& r = layoutRect_;
  const LONG blank = font.GetGlyph(' ').width;
  for (CTextLineDesc* line = lines_.GetFirst(); line != nullptr; line = CTextLineDescList::Next(line)) {
    const LONG li = line->leftInset, ri = line->rightInset;
    LONG x = r.left + li;
    if ((justification_ & kLeft) == 0) {
      if ((justification_ & kRight) != 0) {
        x = r.right - ri - line->width;
      } else if ((justification_ & kCentred) != 0) {
        const SHORT free = static_cast<SHORT>(r.right - ri - r.left - li);
        x = li + (free >> 1) + r.left - (line->width >> 1);
      }
    }
    line->x = static_cast<SHORT>(x);
    line->blankAdvance = line->lastBlankAdvance = 0;
    if ((justification_ & kSpread) != 0) {
      // Only blanks among the visible characters are stretched, so those at the end of the line
      // take no share.
      const LONG blanks = scanner_->CountRange(' ', line->start, line->visible, 1);
      if (blanks > 0) {
        // Free room plus the blanks' own width is shared out, and the last blank takes the
        // remainder. Three blanks of 4 in a text 90 wide and a room of 100 give 22: advances of 7,
        // 7 and 8.
        const LONG free = blanks * blank + (r.right - ri - li - r.left) - font.TextWidth(text_, line->start, line->visible);
        line->blankAdvance = static_cast<SHORT>(free / blanks);
        line->lastBlankAdvance = static_cast<SHORT>(free - (blanks - 1) * (free / blanks));
      }
    }
    const LONG top = line->baseline - line->ascent;
    line->rect = XRect(x, top, x + line->width, top + line->height);
  }
}

// A height of -1 is worked out from the text; another height is taken as given.
void CTextBox::FinishLayout(LONG height, LONG width) {
  if (font_ == nullptr) return;
  CTextFont& font = *font_;
  if (height == -1) {
    CTextMeasure m;
    if (mode_ == kSizedToText) {
      font.MeasureText(text_, m);
      LONG ascent = font.GetLargestAscent() + (m.descent > font.GetLargestDescent() ? m.descent - font.GetLargestDescent() : 0);
      ascent = std::max(ascent, m.ascent);
      // The baseline row lies below the ascent's rows: it counts in the height.
      height = ascent + m.descent + 1;
      width = m.width;
    } else if (const CTextLineDesc* last = lines_.GetLast()) {
      font.MeasureRange(text_, last->start, last->count, m);
      height = last->baseline + layoutRect_.top + m.descent + 1;
    } else {
      height = 0;
    }
  }
  // A fixed frame keeps its size however far the text runs.
  if (mode_ == kFixedFrame) return;
  frame_.right = frame_.left + width;
  frame_.bottom = frame_.top + height;
}

// An empty rectangle becomes the whole frame. Otherwise each edge is brought into the frame by
// itself, so a rectangle right of a frame 100 wide, from 120 to 150, shrinks to nothing at 100.
void CTextBox::ClampTextRect() {
  const LONG w = frame_.Width(), h = frame_.Height();
  if (textRect_ == kEmptyRect) {
    textRect_ = XRect(0, 0, w, h);
    return;
  }
  textRect_.Normalize();
  textRect_.left = std::clamp<LONG>(textRect_.left, 0, w);
  textRect_.right = std::clamp<LONG>(textRect_.right, 0, w);
  textRect_.top = std::clamp<LONG>(textRect_.top, 0, h);
  textRect_.bottom = std::clamp<LONG>(textRect_.bottom, 0, h);
  textRect_.Normalize();
}

// Takes only ready, ordinary objects, and only in a fixed frame; otherwise the answer is 0. Lines
// are not broken anew here, so the text flows around the object from the next Layout on.
int CTextBox::AddPlacedEmbed(const EmbedRef& ref, const XPoint& at, LONG key, int flow) {
  EmbedObj* object = ref.GetObject();
  if (object == nullptr || !object->IsReady() || object->GetKind() != EmbedObj::kOrdinary || mode_ != kFixedFrame)
    return 0;
  auto* placed = new PlacedEmbed(ref, flow);
  placed->SetDrawnRect(XRect(at.x, at.y, at.x, at.y));
  placed->SetKey(key);
  placed_.Append(placed, true);
  if (object->IsAnimation() == 1) {
    object->BringToFront();
    if (animation_ != nullptr && animation_->GetPixelMap() != nullptr) {
      XPixelMap& map = *animation_->GetPixelMap();
      object->Draw(at, frame_.TopLeft(), map, XRect(XPoint(), map.GetSize()));
    }
  }
  const XRect rect = textRect_ != kEmptyRect ? textRect_ : XRect(0, 0, frame_.Width(), frame_.Height());
  if (occupancy_.size() != std::size_t(std::max<LONG>(rect.Width(), 0)))
    occupancy_.resize(std::size_t(std::max<LONG>(rect.Width(), 0)));
  return 1;
}
