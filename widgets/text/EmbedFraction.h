// A built-up fraction in a text ('frac'): a whole part beside a numerator over a bar over a
// denominator, rendered once, when parsed, into a pixel map of its own and copied into the
// text wherever it is drawn. The whole part's baseline stands on the text's baseline.
//   <<frac { 1 } { 3 } { 4 } 1032999 930410>>   one and three quarters: the whole part in
//                                               font 1032999, the rest in font 930410
// The three parts are text arguments, read with the text environment's reader (so they may
// hold fields of their own, or name a text resource with "ResID:").
#pragma once
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/EmbedObj.h"

#include <memory>

class XPixelMap;

inline constexpr FourCharCode kFractionTag = MakeFourCharCode('f', 'r', 'a', 'c');

class EmbedFraction : public EmbedObj {
 public:
  // A whole part of exactly this one character stands with its own baseline on the text's.
  static constexpr BYTE kRaisedWholeCode = 0xBB;

  // Empty, to be parsed.
  EmbedFraction();
  // Ready, kind 1, tag 'frac', rendered.
  EmbedFraction(const CTextBuffer& whole, const CTextBuffer& numerator, const CTextBuffer& denominator,
                LONG wholeFontId, LONG fontId);
  ~EmbedFraction() override;

  // Tag, the three text arguments, the two font ids ("%ld"), then Render.
  void Parse(const CTextBuffer& field, LONG& position) override;
  // "{ whole } { numerator } { denominator } wholeFont font", objects written back as fields.
  void Write(CTextBuffer& out) override;
  // The rendered map's size; 0 by 0 before the first render (or without the fonts).
  XSize GetSize() override;
  // The whole map to the point, cut to clip, colour 0 left out.
  void Draw(const XPoint& at, const XPoint& origin, XPixelMap& target, const XRect& clip) override;
  // Lays the parts out into the map and sets the offset; nothing without a font list.
  virtual void Render();

  const CTextBuffer& GetWhole() const { return whole_; }
  const CTextBuffer& GetNumerator() const { return numerator_; }
  const CTextBuffer& GetDenominator() const { return denominator_; }
  LONG GetWholeFontId() const { return wholeFontId_; }
  LONG GetFontId() const { return fontId_; }
  const XPixelMap* GetPixelMap() const { return map_.get(); }

 private:
  std::unique_ptr<XPixelMap> map_;
  LONG rendered_ = 0;
  CTextBuffer whole_;
  CTextBuffer numerator_;
  CTextBuffer denominator_;
  LONG wholeFontId_ = 0;
  LONG fontId_ = 0;
};
