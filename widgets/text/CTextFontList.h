// The fonts of the current module (its font set): one list is current at a time, made and
// deleted by the text environment. Its default font (id module id + 99999) is loaded when the
// list is made; other fonts are loaded on first use and kept until the list goes.
#pragma once
#include "widgets/text/CLink.h"

#include "platform/base/WinTypes.h"

class CTextFont;
class XAnimationLayer;

// The font id that texts use for the module's own default font.
inline constexpr LONG DefaultFontId = 200012;
// Every font of the font list is loaded at this size with this extra spacing.
inline constexpr SHORT kFontListSize = 12;
inline constexpr SHORT kFontListSpacing = 1;

class CTextFontList : public CLinkList {
 public:
  // Loads the default font (size 12, spacing 1); a font that cannot be loaded throws (after
  // the resource manager's message). The third value is not used.
  CTextFontList(XAnimationLayer* layer, LONG defaultFontId, LONG unused = 0);
  ~CTextFontList() override;

  // The font with that id, loaded and kept when absent; the default font when it cannot be
  // made.
  CTextFont* GetFont(LONG id);
  CTextFont* FindFont(LONG id) const;
  CTextFont* GetDefaultFont() const { return defaultFont_; }
  LONG GetDefaultFontId() const { return defaultFontId_; }
  // The animation layer of the module's text sprites and buttons.
  XAnimationLayer* GetLayer() const { return layer_; }

 private:
  CTextFont* defaultFont_ = nullptr;
  LONG defaultFontId_;
  XAnimationLayer* layer_;
};

// The current font list, or null.
CTextFontList* GetCurrentFontList();
