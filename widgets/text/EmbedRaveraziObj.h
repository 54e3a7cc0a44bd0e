// The geometry figures of texts: a label with its conventional mark, rendered once, when
// parsed, into a pixel map of its own and copied into the text wherever it is drawn; the
// label stands on the text's baseline.
//   <<segm { AB } 0>>    segment AB: a bar over the label
//   <<_ray { CD } 0>>    ray CD: a line with an arrowhead at its right end over the label
//   <<line { EF } 0>>    line EF: a line with arrowheads at both ends over the label
//   <<_arc { GH } 0>>    arc GH: an arch over the label
//   <<sqrt { 2 } 0>>     square root of 2: the radical sign with its bar over the label
// The label is a text argument (read with the environment's reader, so it may hold fields of
// its own); the number is the font id, 0 meaning 200012. An empty label of a segment, ray,
// line or arc reads "Segment", "Ray", "Line" or "Arc". EmbedRaveraziReader reads them.
//
// Every figure: its map filled with the index nearest to black, the mark in one-pixel lines of
// the font's ink colour (after its colour map), the label at the figure's bottom (baseline =
// height - label descent - 1), the object's offset the label's descent.
#pragma once
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/EmbedObj.h"

#include <memory>

class XPixelMap;

inline constexpr FourCharCode kArcTag = MakeFourCharCode('_', 'a', 'r', 'c');
inline constexpr FourCharCode kRayTag = MakeFourCharCode('_', 'r', 'a', 'y');
inline constexpr FourCharCode kLineTag = MakeFourCharCode('l', 'i', 'n', 'e');
inline constexpr FourCharCode kSegmentTag = MakeFourCharCode('s', 'e', 'g', 'm');
inline constexpr FourCharCode kSquareRootTag = MakeFourCharCode('s', 'q', 'r', 't');

class EmbedRaveraziObj : public EmbedObj {
 public:
  // The font a figure's font id 0 stands for.
  static constexpr LONG kDefaultFigureFont = 200012;

  // Empty, to be parsed.
  EmbedRaveraziObj();
  ~EmbedRaveraziObj() override;

  // Tag, the label (a text argument), the font id ("%ld"; 0: 200012), then Render.
  void Parse(const CTextBuffer& field, LONG& position) override;
  // "{ label } font".
  void Write(CTextBuffer& out) override;
  // The rendered map's size; 0 by 0 before rendering (or without a font list).
  XSize GetSize() override;
  // The whole map to the point, cut to clip, colour 0 left out.
  void Draw(const XPoint& at, const XPoint& origin, XPixelMap& target, const XRect& clip) override;
  // Renders the figure into its map (base: nothing).
  virtual void Render();

  const CTextBuffer& GetLabel() const { return label_; }
  LONG GetFontId() const { return fontId_; }
  const XPixelMap* GetPixelMap() const { return map_.get(); }

 protected:
  // What every figure's Render does around its mark: the font (null without a font list) and
  // the label's measure.
  CTextFont* LabelFont();
  // The map of the figure's size filled; false when it could not be made.
  bool PrepareMap(LONG width, LONG height);
  // A one-pixel line of the mark's colour.
  void Line(LONG x1, LONG y1, LONG x2, LONG y2);
  // The label at x on the figure's bottom, the offset its descent.
  void DrawLabel(CTextFont& font, const CTextMeasure& label, LONG x);

  std::unique_ptr<XPixelMap> map_;
  CTextBuffer label_;
  LONG fontId_ = 0;
  BYTE markColour_ = 0;
};

// Segments, rays and lines ('segm', '_ray', 'line').
class EmbedLines : public EmbedRaveraziObj {
 public:
  void Render() override;
  // An arrowhead with its point at (x, y), pointing left or right: two strokes of four rows
  // (one and two rows above and below the shaft) that end six columns back.
  virtual void DrawArrowHead(LONG x, LONG y, int pointsLeft);
};

// Arcs ('_arc'): an arch over the label, as high as the label's width allows.
class EmbedArc : public EmbedRaveraziObj {
 public:
  void Render() override;
  // The arch's height over a label of width w (0 for w <= 2).
  static LONG ArchHeight(LONG width);
  BYTE GetMarkColour() const { return markColour_; }

 private:
  // The arch between the bottom corners (0, c - 1) and (w - 1, c - 1), both sides at once.
  void DrawArch(LONG width, LONG c);
};

// Square roots ('sqrt'): the radical sign, its bar over the label.
class EmbedSquareRoot : public EmbedRaveraziObj {
 public:
  void Render() override;
};
