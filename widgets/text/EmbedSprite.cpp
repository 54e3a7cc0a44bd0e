/*
 * Shows a resource picture as one object of a text. Parsing reads the id, spacing and offset in
 * the order Write puts them out, and the sprite handle supplies both the size and the pixels.
 */
#include "widgets/text/EmbedSprite.h"

#include "platform/base/Exceptions.h"
#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"

EmbedSprite::EmbedSprite() : EmbedObj(kParseMode) {}

EmbedSprite::EmbedSprite(LONG spriteId, SHORT spacing, SHORT offset)
    : EmbedObj(kSpriteTag, kOrdinary, spacing, offset, kReadyMode), spriteId_(spriteId), sprite_(spriteId) {}

void EmbedSprite::Parse(const CTextBuffer& field, LONG& position) {
  EmbedObj::Parse(field, position);
  CTextScanner scanner(const_cast<CTextBuffer&>(field));
  LONG id = 0;
  SHORT spacing = 0, offset = 0;
  scanner.ReadLong(position, id, ' ', 1);
  // A fresh object has id 0, so a field naming 0 takes no handle and the sprite stays empty.
  if (id != spriteId_) TakeSprite(id);
  scanner.ReadShort(position, spacing, ' ', 1);
  scanner.ReadShort(position, offset, ' ', 1);
  SetSpacing(spacing);
  SetOffset(offset);
}

void EmbedSprite::TakeSprite(LONG spriteId) {
  // Stored before the load, so Write gives the id back even when it has no picture.
  spriteId_ = spriteId;
  try {
    sprite_ = XSprite(spriteId);
  } catch (const CResourceException&) {
    sprite_ = XSprite();
  }
}

void EmbedSprite::Write(CTextBuffer& out) {
  EmbedObj::Write(out);
  out += (std::to_string(spriteId_) + ' ' + std::to_string(GetSpacing()) + ' ' + std::to_string(GetOffset())).c_str();
}

XSize EmbedSprite::GetSize() { return sprite_->GetSize(); }

void EmbedSprite::Draw(const XPoint& at, const XPoint&, XPixelMap& target, const XRect& clip) {
  if (!sprite_.HasImage()) return;
  // Subtracting the hot spot puts the picture's corner on the point: for (50, 20) and hot spot (3,
  // 4), DrawInto gets (47, 16).
  const XPoint hot = sprite_->GetHotSpot();
  sprite_->DrawInto(at.x - hot.x, at.y - hot.y, target, clip, 1, XFixed::FromInt(1), XFixed::FromInt(1));
}
