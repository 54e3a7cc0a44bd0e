#include "widgets/text/EmbedPicture.h"

#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XRGB.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/PixelMapLines.h"

#include <cstring>

namespace {

// A font's target, pen and both style maps (with their counts and underline flags), put back
// when the scope ends (the target as it was, without being read: it may be gone).
class SavedFontState {
 public:
  explicit SavedFontState(CTextFont& font)
      : font_(font),
        target_(font.GetTargetState()),
        pen_(font.GetPen()),
        drawing_(font.DrawingMap()),
        saved_(font.SavedMap()) {}
  ~SavedFontState() {
    font_.PutTargetState(target_);
    font_.SetPen(pen_.x, pen_.y);
    drawing_.PutBack(font_.DrawingMap());
    saved_.PutBack(font_.SavedMap());
  }
  SavedFontState(const SavedFontState&) = delete;
  SavedFontState& operator=(const SavedFontState&) = delete;

 private:
  CTextFont& font_;
  CTextFont::TargetState target_;
  XPoint pen_;
  CTextColorMapState drawing_;
  CTextColorMapState saved_;
};

}  // namespace

CTextFont* FindEmbedFont(LONG fontId) {
  CTextFontList* fonts = GetCurrentFontList();
  return fonts != nullptr ? fonts->GetFont(fontId) : nullptr;
}

CTextMeasure MeasureEmbedText(CTextFont& font, const CTextBuffer& text) {
  CTextMeasure measure;
  font.MeasureText(text, measure);
  return measure;
}

bool PrepareEmbedMap(std::unique_ptr<XPixelMap>& map, LONG width, LONG height) {
  if (width < 1 || height < 1 || width > kMaxEmbedSide || height > kMaxEmbedSide) {
    map.reset();
    return false;
  }
  const XSize size(width, height);
  if (map) {
    map->Resize(size);
  } else {
    map = std::make_unique<XPixelMap>(size);
  }
  // The nearest index in the map's own palette, index 0 included (the shared colour table's
  // search skips it, and 0 is what the transparent copy leaves out).
  const BYTE black = XPixelMapDrawer(*map).ColorIndex(XRGB(0, 0, 0));
  XPixelMapBits bits(*map, 1);
  if (!bits.IsValid()) return false;
  for (LONG y = 0; y < bits.Height(); ++y) std::memset(bits.Row(y), black, std::size_t(bits.Width()));
  return true;
}

void DrawEmbedText(CTextFont& font, XPixelMap& map, const CTextBuffer& text, LONG x, LONG baseline) {
  SavedFontState saved(font);
  font.SetTarget(&map, XPoint(0, 0));
  font.SetPen(x, baseline);
  font.DrawText(text);
}

void CopyEmbedMap(const XPixelMap* map, const XPoint& at, XPixelMap& target, const XRect& clip) {
  if (map == nullptr) return;
  const XSize size = map->GetSize();
  map->CopyTo(XRect(0, 0, size.cx, size.cy), target, XRect(at.x, at.y, at.x + size.cx, at.y + size.cy), &clip, 1);
}

XSize EmbedMapSize(const XPixelMap* map) { return map != nullptr ? map->GetSize() : XSize(0, 0); }
