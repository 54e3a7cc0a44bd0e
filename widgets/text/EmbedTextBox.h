// A whole text box inside a text ('tbox'): made from the 23 numbers of a settings record
// (CTextBoxSettings's text form), its own text empty, and moved to where the text puts the
// object each time the text is drawn. The box shows itself through its own animation.
//   <<tbox 0 0 200012 -1 0 0 60 20 0 0 0 0 0 0 162 1 -1 0 0 999 1 79 1>>
// A missing number reads as 0 (font 0 is a font no archive holds). Without a text environment
// (no font list) no box is made and the object measures 0 by 0.
#pragma once
#include "widgets/text/EmbedObj.h"

#include <memory>

class CTextBox;

inline constexpr FourCharCode kTextBoxTag = MakeFourCharCode('t', 'b', 'o', 'x');

class EmbedTextBox : public EmbedObj {
 public:
  // Empty, to be parsed: no box.
  EmbedTextBox();
  // Ready, kind 1, tag 'tbox', holding the box (taken).
  EmbedTextBox(std::unique_ptr<CTextBox> box, SHORT spacing, SHORT offset);
  ~EmbedTextBox() override;

  // Tag; with settings (HasSettings), the record's 23 numbers and a new box made from it.
  void Parse(const CTextBuffer& field, LONG& position) override;
  // The box's settings record as its 23 numbers.
  void Write(CTextBuffer& out) override;
  // The box's frame size.
  XSize GetSize() override;
  // The box moved to at + origin (its layer's coordinates).
  void Draw(const XPoint& at, const XPoint& origin, XPixelMap& target, const XRect& clip) override;
  XAnimation* GetAnimation() override;
  // The box's animation, then those of its placed objects and of its text's objects.
  void BringToFront() override;
  int IsAnimation() override { return 1; }

  // Deletes the box held before.
  virtual void SetBox(std::unique_ptr<CTextBox> box);
  virtual CTextBox* GetBox() const { return box_.get(); }
  // 1: parsing reads, and writing writes, the settings record after the tag.
  virtual int HasSettings() { return 1; }

 private:
  std::unique_ptr<CTextBox> box_;
};
