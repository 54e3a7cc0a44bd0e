// A picture in a text ('sprt'): the sprite of a resource id, copied into the text's pixel map
// at the object's place with its transparent pixels left out, as large as the picture.
//   <<sprt 930700 2 3>>   picture 930700, spacing 2, its bottom row 3 rows below the baseline
#pragma once
#include "framework/display/XSprite.h"
#include "widgets/text/EmbedObj.h"

inline constexpr FourCharCode kSpriteTag = MakeFourCharCode('s', 'p', 'r', 't');

class EmbedSprite : public EmbedObj {
 public:
  // Empty, to be parsed: no picture.
  EmbedSprite();
  // Ready, kind 1, tag 'sprt'. An id without a picture: CResourceException.
  EmbedSprite(LONG spriteId, SHORT spacing, SHORT offset);

  // Tag, sprite id ("%ld"), spacing and offset ("%hd"). A new id takes a handle on its picture;
  // an id without one shows the resource manager's message and leaves the object without a
  // picture (0 by 0), so that the rest of the text is still read.
  void Parse(const CTextBuffer& field, LONG& position) override;
  // "id spacing offset".
  void Write(CTextBuffer& out) override;
  // The picture's size.
  XSize GetSize() override;
  // The picture with its top-left corner at the point, cut to clip, colour 0 left out.
  void Draw(const XPoint& at, const XPoint& origin, XPixelMap& target, const XRect& clip) override;

  LONG GetSpriteId() const { return spriteId_; }
  const XSprite& GetSprite() const { return sprite_; }

 private:
  // The handle on the id's picture; an id without one leaves the empty sprite.
  void TakeSprite(LONG spriteId);

  LONG spriteId_ = 0;
  XSprite sprite_;
};
