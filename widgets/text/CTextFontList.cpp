/*
 * Keeps loaded fonts in a linked list searched by id, so a font is loaded at its first request and
 * found there afterwards. A load that fails in the constructor throws to the caller, while GetFont
 * answers a failed one with the default font.
 */
#include "widgets/text/CTextFontList.h"

#include "platform/base/Exceptions.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"

#include <exception>
#include <memory>

CTextFontList::CTextFontList(XAnimationLayer* layer, LONG defaultFontId, LONG)
    : defaultFontId_(defaultFontId), layer_(layer) {
  auto font = std::make_unique<CTextFont>(defaultFontId, kFontListSize, kFontListSpacing, nullptr);
  defaultFont_ = font.get();
  Append(font.release(), true);
}

CTextFontList::~CTextFontList() = default;

CTextFont* CTextFontList::FindFont(LONG id) const { return static_cast<CTextFont*>(FindByKey(id)); }

CTextFont* CTextFontList::GetFont(LONG id) {
  if (CTextFont* font = FindFont(id)) return font;
  try {
    auto font = std::make_unique<CTextFont>(id, kFontListSize, kFontListSpacing, nullptr);
    CTextFont* made = font.get();
    Append(font.release(), true);
    return made;
  } catch (const CException&) {
  } catch (const std::exception&) {
  }
  // Nothing was stored for the failed id, so its next request tries to load again.
  return defaultFont_;
}
