// What the objects that render themselves once into a pixel map of their own share (fractions
// and the geometry figures): the font of an id in the current font list, the map made or
// resized and filled with the palette index nearest to black, text drawn into it with a font
// that is left as it was found, and the transparent copy of the map into a text's target.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "widgets/text/CTextColorMap.h"
#include "widgets/text/CTextFont.h"

#include <memory>

class CTextBuffer;
class XPixelMap;

// The largest width and height of a rendered object (as of a text box's frame): a bigger one
// is not rendered and measures 0 by 0.
inline constexpr LONG kMaxEmbedSide = 4096;

// The font of the id in the current font list (loaded when absent; the list's default font
// when it cannot be); null without a font list.
CTextFont* FindEmbedFont(LONG fontId);

// The text measured with the font (ascent, descent, width, height = ascent + descent + 1).
CTextMeasure MeasureEmbedText(CTextFont& font, const CTextBuffer& text);

// The map resized to width by height (made as a new 8-bit map with the pixel-map palette when
// there is none) and filled with the index nearest to black, which the copy into a text leaves
// out in the sample palettes. False, and the map gone, for a size outside 1..kMaxEmbedSide.
bool PrepareEmbedMap(std::unique_ptr<XPixelMap>& map, LONG width, LONG height);

// The text drawn into the map with the font, the pen at (x, baseline); the font's target, pen
// and styles are put back afterwards.
void DrawEmbedText(CTextFont& font, XPixelMap& map, const CTextBuffer& text, LONG x, LONG baseline);

// The whole map copied to the point of the target, cut to clip, colour 0 left out.
void CopyEmbedMap(const XPixelMap* map, const XPoint& at, XPixelMap& target, const XRect& clip);

// The map's size, 0 by 0 without one.
XSize EmbedMapSize(const XPixelMap* map);
