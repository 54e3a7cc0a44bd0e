/*
 * Draws and measures text with glyphs cut from a picture sheet, with embedded objects placed among
 * them. Construction loads the sheet and its character list and scans them into per-character
 * metrics, on which drawing and measuring both depend. The draw methods share a pen that moves
 * along the baseline and is not reset between calls, so successive ranges continue one line. They
 * also share a current style, which an object can replace and which CountStyle runs down glyph by
 * glyph. Measuring and hit-testing touch neither pen nor style.
 */
#include "widgets/text/CTextFont.h"

#include "framework/graphics/XPixelMap.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedObj.h"
#include "widgets/text/PixelMapLines.h"

#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The glyph sheet of the id; when no image type holds it, the resource manager's message is
// shown (as for any missing resource) before the exception.
std::unique_ptr<XPixelMap> LoadSheet(LONG id) {
  constexpr XResType kPcx = (DWORD('P') << 24) | (DWORD('C') << 16) | (DWORD('X') << 8) | DWORD(' ');
  constexpr XResType kImg = (DWORD('I') << 24) | (DWORD('M') << 16) | (DWORD('G') << 8) | DWORD(' ');
  if (!ResourceExists(kPcx, id) && !ResourceExists(kImg, id)) FetchResource(kPcx, id);
  return std::make_unique<XPixelMap>(id);
}

// The glyph's rows onto the target: colour 0 is left out, the others copied as they are
// (through a mask, without a branch per pixel) or through the style's table.
void CopyGlyphRows(const BYTE* from, std::ptrdiff_t fromStride, BYTE* to, std::ptrdiff_t toStride, LONG width,
                   LONG rows) {
  for (LONG y = 0; y < rows; ++y, from += fromStride, to += toStride)
    for (LONG x = 0; x < width; ++x) {
      // Without a branch: for v = 0 the mask is 0xFF and the target byte survives; for v = 5 it is
      // 0x00 and the result is 5.
      const BYTE v = from[x];
      const BYTE keep = static_cast<BYTE>(v == 0 ? 0xFF : 0x00);
      to[x] = static_cast<BYTE>(v | (to[x] & keep));
    }
}

// Transparency is decided by the sheet's colour before mapping, so a glyph colour mapped to 0 is
// still written, as 0.
void CopyGlyphRows(const BYTE* from, std::ptrdiff_t fromStride, BYTE* to, std::ptrdiff_t toStride, LONG width,
                   LONG rows, const BYTE* table) {
  for (LONG y = 0; y < rows; ++y, from += fromStride, to += toStride)
    for (LONG x = 0; x < width; ++x)
      if (const BYTE v = from[x]; v != 0) to[x] = table[v];
}

}  // namespace

CTextFont::CTextFont(LONG id, SHORT size, SHORT extraSpacing, XPixelMap* target)
    : id_(id),
      extraSpacing_(extraSpacing),
      leading_(static_cast<SHORT>(size * kFontLeadingFactor)),
      size_(size),
      picture_(LoadSheet(id)) {
  SetKey(id);
  Name() = std::to_string(id);
  characters_.LoadTextResource(id, nullptr, 0);
  // The count is a SHORT, so it stops at 32767; the scan below still gets the full length.
  characterCount_ = static_cast<SHORT>(std::min<LONG>(characters_.GetLength(), 0x7FFF));
  // Needs both picture_ and characters_ loaded, since it matches the sheet's glyphs with the
  // character list.
  ScanGlyphs();
  if (target != nullptr) SetTarget(target, XPoint(0, 0));
}

CTextFont::~CTextFont() = default;

void CTextFont::ScanGlyphs() {
  XPixelMapBits bits(*picture_, 1);
  if (!bits.IsValid()) return;
  // The list stays locked while the scan reads through the raw pointer from Bytes().
  XLocker lockList(characters_.GetHandle());
  metrics_ = ScanGlyphSheet(bits.GetBits(), bits.Width(), bits.Height(), bits.GetStride(), characters_.Bytes(),
                            characters_.GetLength());
  // Each colour is mapped to itself: the map changes nothing when used, but lists the font's
  // colours so that MakeSolidColorMap can redirect them one by one.
  for (BYTE colour : metrics_.glyphColours) glyphColours_.SetMapping(colour, colour);
}

void CTextFont::SetTarget(XPixelMap* target, const XPoint& origin) {
  target_ = target;
  origin_ = origin;
  const XSize size = target != nullptr ? target->GetSize() : XSize();
  targetWidth_ = size.cx;
  targetHeight_ = size.cy;
}

void CTextFont::PutTargetState(const TargetState& state) {
  target_ = state.target;
  origin_ = state.origin;
  targetWidth_ = state.width;
  targetHeight_ = state.height;
}

// The smaller of the remembered and the present size, so a target that shrank since SetTarget, or
// a state put back later, does not let glyphs be written past its edge: 640 remembered and 320 now
// gives 320.
LONG CTextFont::TargetWidth() const { return target_ != nullptr ? std::min(targetWidth_, target_->GetSize().cx) : 0; }
LONG CTextFont::TargetHeight() const { return target_ != nullptr ? std::min(targetHeight_, target_->GetSize().cy) : 0; }

void CTextFont::DrawText(const CTextBuffer& text) { DrawRange(text, 0, text.GetLength()); }

void CTextFont::DrawRange(const CTextBuffer& text, LONG start, LONG count) {
  if (target_ == nullptr) return;
  start = std::clamp<LONG>(start, 0, text.GetLength());
  // The count is cut to what is left: with length 10, start 8 and count 5 the loop ends at 10.
  const LONG end = start + std::clamp<LONG>(count, 0, text.GetLength() - start);
  for (LONG i = start; i < end; ++i) {
    const BYTE c = text.GetByte(i);
    if (c == kObjectMarkCode) {
      DrawEmbed(text, i);
    } else {
      DrawGlyph(c);
    }
  }
}

void CTextFont::DrawJustified(const CTextBuffer& text, LONG start, LONG count, LONG width) {
  if (target_ == nullptr) return;
  start = std::clamp<LONG>(start, 0, text.GetLength());
  count = std::clamp<LONG>(count, 0, text.GetLength() - start);
  if (!spaceCounter_) spaceCounter_ = std::make_unique<CTextScanner>(const_cast<CTextBuffer&>(text));
  // The scanner is kept between calls, so it has to be pointed at this call's text each time.
  spaceCounter_->SetSource(const_cast<CTextBuffer&>(text));
  const LONG spaces = spaceCounter_->CountRange(' ', start, count, 1);
  if (spaces <= 0) {
    DrawRange(text, start, count);
    return;
  }
  CTextMeasure measure;
  MeasureRange(text, start, count, measure);
  const LONG spaceWidth = HasGlyph(' ') ? metrics_.glyphs[' '].width : 0;
  // The room for all spaces together: the target width less everything measured that is not a
  // space. With 3 spaces of width 4, a measured width of 90 and a target of 100, free is 12 + 100
  // - 90 = 22.
  const LONG free = spaces * spaceWidth + width - measure.width;
  const LONG each = free / spaces;
  LONG seen = 0;
  for (LONG i = start; i < start + count; ++i) {
    const BYTE c = text.GetByte(i);
    if (c == ' ') {
      ++seen;
      // The last space takes the rounding remainder so the line ends at the asked width: 22 over 3
      // gives 7, 7 and 8. extraSpacing_ is added apart because the measured width already includes
      // it.
      MovePen(extraSpacing_ + (seen < spaces ? each : free - (spaces - 1) * each), 0);
      // Spaces bypass DrawGlyph here, so they must be counted against the style by hand.
      CountStyle();
    } else if (c == kObjectMarkCode) {
      DrawEmbed(text, i);
    } else {
      DrawGlyph(c);
    }
  }
}

void CTextFont::DrawGlyph(BYTE c) {
  // A character without a glyph moves no pen and uses up no style count.
  if (target_ == nullptr || !HasGlyph(c)) return;
  const XGlyphMetrics& g = metrics_.glyphs[c];
  const LONG x0 = pen_.x;
  const LONG y0 = pen_.y - g.ascent;
  // The glyph box is clipped to the target. A glyph at x0 = -3 gets left = 0, and the source
  // pointer below then skips left - x0 = 3 columns; rows work the same way.
  const LONG left = std::max<LONG>(0, x0), right = std::min<LONG>(TargetWidth(), x0 + g.width);
  const LONG top = std::max<LONG>(0, y0), bottom = std::min<LONG>(TargetHeight(), y0 + g.height);
  const bool underline = drawing_.HasPairs() && drawing_.GetUnderline();
  if (left < right && top < bottom) {
    XPixelMapBits target(*target_, 1);
    XPixelMapBits sheet(*picture_, 1);
    if (target.IsValid() && sheet.IsValid()) {
      // Drawn before the glyph, so the glyph's pixels lie over the line.
      if (underline) {
        const LONG y = pen_.y + underlineOffset_;
        DrawPixelMapLine(*target_, XPoint(x0, y), XPoint(x0 + g.width, y), GetFontInkColor(*this), 0, nullptr);
      }
      const LONG width = right - left;
      const BYTE* from = sheet.GetBits() + g.offset + std::ptrdiff_t(top - y0) * sheet.GetStride() + (left - x0);
      if (drawing_.HasPairs()) {
        CopyGlyphRows(from, sheet.GetStride(), target.Row(top) + left, target.GetStride(), width, bottom - top,
                      drawing_.GetTable().data());
      } else {
        CopyGlyphRows(from, sheet.GetStride(), target.Row(top) + left, target.GetStride(), width, bottom - top);
      }
    }
  }
  // Outside the clipping test: a glyph wholly out of view must still advance the pen for those
  // after it.
  pen_.x += g.width;
  if (g.width != 0) {
    const LONG count = drawing_.GetCount();
    // Carries the underline across the gap to the next glyph. With a count of 1 this is the
    // style's last glyph, so the line ends at its edge.
    if (underline && extraSpacing_ > 0 && (count == -1 || count > 1)) {
      const LONG y = pen_.y + underlineOffset_;
      DrawPixelMapLine(*target_, XPoint(pen_.x, y), XPoint(pen_.x + extraSpacing_, y), GetFontInkColor(*this), 1,
                       nullptr);
    }
    pen_.x += extraSpacing_;
  }
  CountStyle();
}

// Uses up one unit of the current style. A count of 2 becomes 1 and the style stays; a count of 1
// ends it, and the saved style, if there is one, takes over. A count of 0 becomes -1, which the
// test for negatives then leaves alone.
void CTextFont::CountStyle() {
  if (!drawing_.HasPairs()) return;
  const LONG count = drawing_.GetCount();
  if (count < 0) return;  // in force until replaced
  drawing_.SetCount(count - 1);
  if (count != 1) return;
  if (saved_.HasPairs()) {
    drawing_ = saved_;
    saved_.Clear();
  } else {
    drawing_.Clear();
  }
}

void CTextFont::DrawEmbed(const CTextBuffer& text, LONG position) {
  EmbedRef* ref = text.FindEmbed(position);
  if (ref == nullptr || ref->GetObject() == nullptr) return;
  EmbedObj& object = *ref->GetObject();
  const XSize size = object.GetSize();
  const LONG spacing = object.GetSpacing();
  // With AdvancesBySpacing 1 the sign picks the side of the gap: 4 shifts the object right by 4,
  // while -4 leaves it at the pen with the gap after it. The pen moves by 4 in both cases.
  const LONG x = pen_.x + (object.AdvancesBySpacing() == 0 || spacing > 0 ? spacing : 0);
  // Puts the object's bottom row at pen_.y + offset: with the pen at 100, offset 2 and height 10,
  // y is 93 and the rows are 93 to 102.
  const LONG y = pen_.y + object.GetOffset() - size.cy + 1;
  if (target_ != nullptr) object.Draw(XPoint(x, y), origin_, *target_, XRect(0, 0, TargetWidth(), TargetHeight()));
  if (object.AdvancesBySpacing() == 1) pen_.x += std::abs(spacing);
  if (object.CountsWidth() == 1) pen_.x += size.cx + (size.cx != 0 ? extraSpacing_ : 0);
  ref->SetDrawnRect(XRect(x, y, x + size.cx, y + size.cy));
  // Must precede the switch below, so that the object counts against the old style and not against
  // its own.
  CountStyle();
  const CTextColorMap* map = object.GetColorMap();
  if (map == nullptr || !map->HasPairs()) return;
  const LONG inForce = drawing_.GetCount();
  if (drawing_.HasPairs()) saved_ = drawing_;
  drawing_ = *map;
  // Assignment clears count and underline, so both are set afterwards. A covered count below -1
  // means the new style takes over the count that was in force, read before the assignment.
  drawing_.SetCount(object.GetCoveredCount() >= -1 ? object.GetCoveredCount() : inForce);
  drawing_.SetUnderline(map->GetUnderline());
}

void CTextFont::MeasureText(const CTextBuffer& text, CTextMeasure& out) { MeasureRange(text, 0, text.GetLength(), out); }

void CTextFont::MeasureRange(const CTextBuffer& text, LONG start, LONG count, CTextMeasure& out) {
  out = CTextMeasure();
  start = std::clamp<LONG>(start, 0, text.GetLength());
  const LONG end = start + std::clamp<LONG>(count, 0, text.GetLength() - start);
  for (LONG i = start; i < end; ++i) {
    const BYTE c = text.GetByte(i);
    if (c == kObjectMarkCode) {
      const EmbedRef* ref = text.FindEmbed(i);
      if (ref == nullptr || ref->GetObject() == nullptr) continue;
      const XSize size = ref->GetObject()->GetSize();
      const LONG offset = ref->GetObject()->GetOffset();
      out.ascent = std::max(out.ascent, size.cy - offset);
      out.descent = std::max(out.descent, offset);
      out.width += size.cx + (size.cx != 0 ? extraSpacing_ : 0);
    } else if (HasGlyph(c)) {
      const XGlyphMetrics& g = metrics_.glyphs[c];
      out.width += g.width + (g.width != 0 ? extraSpacing_ : 0);
      out.ascent = std::max<LONG>(out.ascent, g.ascent);
      out.descent = std::max<LONG>(out.descent, g.descent);
    }
  }
  // Each item with a width added spacing after itself; the last one's is taken off. Widths 5 and 6
  // with spacing 1 add up to 13 and give 12.
  if (out.width != 0) out.width -= extraSpacing_;
  out.height = out.ascent + out.descent + 1;
}

LONG CTextFont::TextWidth(const CTextBuffer& text, LONG start, LONG count) {
  CTextMeasure measure;
  MeasureRange(text, start, count, measure);
  return measure.width;
}

// The advance includes the spacing after the character, which MeasureRange leaves off at the end
// of a range. Positions outside the text and characters without a glyph give 0. The half is
// rounded down: 7 gives 3.
LONG CTextFont::CharWidth(const CTextBuffer& text, LONG position, LONG* half) {
  LONG advance = 0;
  if (position >= 0 && position < text.GetLength()) {
    const BYTE c = text.GetByte(position);
    if (c == kObjectMarkCode) {
      const EmbedRef* ref = text.FindEmbed(position);
      advance = extraSpacing_;
      if (ref != nullptr && ref->GetObject() != nullptr) {
        EmbedObj& object = *ref->GetObject();
        advance += object.GetSize().cx + (object.AdvancesBySpacing() == 1 ? object.GetSpacing() : 0);
      }
    } else if (HasGlyph(c) && metrics_.glyphs[c].width != 0) {
      advance = metrics_.glyphs[c].width + extraSpacing_;
    }
  }
  if (half != nullptr) *half = advance >> 1;
  return advance;
}

// Finds the caret index nearest to x, relative to start, by comparing x with the middle of each
// character. With three advances of 10, x = 4 gives 0, x = 12 gives 1, x = 16 gives 2 and x = 29
// gives 3. Fewer than two characters always give 0.
LONG CTextFont::IndexAtX(const CTextBuffer& text, LONG start, LONG count, LONG x) {
  if (count < 2) return 0;
  LONG sum = 0;
  for (LONG i = 0; i < count; ++i) {
    LONG half = 0;
    sum += CharWidth(text, start + i, &half);
    if (x < sum - half) return i;
    LONG nextHalf = 500;
    const LONG next = i + 1 < count ? CharWidth(text, start + i + 1, &nextHalf) : 1000;
    if (sum + next - nextHalf >= x) return i + 1;
  }
  return count;
}

BYTE GetFontInkColor(CTextFont& font) { return font.DrawingMap().Map(font.GetInkColor()); }

void GetFontColorMap(LONG fontId, CTextColorMap& map) {
  CTextFontList* list = GetCurrentFontList();
  if (list == nullptr) return;
  // Without a font list or the font, the caller's map stays as it was.
  if (CTextFont* font = list->GetFont(fontId)) map = font->GetGlyphColorMap();
}

void MakeSolidColorMap(LONG fontId, CTextColorMap& map, BYTE colour) {
  GetFontColorMap(fontId, map);
  // Each key already exists, so SetMapping replaces in place and the pair count does not change
  // during the loop.
  for (int i = 0; i < map.GetPairCount(); ++i) map.SetMapping(map.GetFrom(i), colour);
}
