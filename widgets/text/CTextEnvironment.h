// The module-wide context of the rich-text classes: the current text environment with the
// current font list and focus list. A text module makes its environment when it opens and
// deletes it when it closes; environments are made strictly one after the other.
//
// Texts take the environment's markup reader as their default reader; text boxes its default
// font id (for DefaultFontId) and its animation layer as their default owner; hyperlinks its
// pane as their default command target; the module's keys reach the focused text box through
// it. Everything that holds fonts (boxes, text sprites, buttons) goes before the environment,
// since the fonts go with the font list.
#pragma once
#include "platform/base/WinTypes.h"

#include <memory>

class CTextBoxList;
class CTextFontList;
class EmbedRead;
class XAnimationLayer;
class XBasicPane;
class XEvent;

class CTextEnvironment {
 public:
  // Deletes the current font list, makes a new one (layer, default font id), which loads the
  // default font, and only then becomes the current environment with that font list: when the
  // font cannot be loaded the constructor throws, no font list is current and the current
  // environment is the one before. The fourth value goes to the font list, which ignores it.
  CTextEnvironment(XAnimationLayer* layer, XBasicPane* pane, LONG defaultFontId, LONG unused = 12);
  // Deletes the current font list and focus list, and its reader; no environment is current
  // afterwards.
  ~CTextEnvironment();
  CTextEnvironment(const CTextEnvironment&) = delete;
  CTextEnvironment& operator=(const CTextEnvironment&) = delete;

  // Deletes the reader held before and keeps this one; answers it.
  EmbedRead* SetReader(std::unique_ptr<EmbedRead> reader);
  EmbedRead* GetReader() const { return reader_.get(); }
  // 0 without a focus list; else the focus list's answer, and when a box took the key the pane
  // repaints at once.
  int DispatchKey(XEvent& event);

  XBasicPane* GetPane() const { return pane_; }
  XAnimationLayer* GetLayer() const { return layer_; }
  LONG GetDefaultFontId() const { return defaultFontId_; }

 private:
  XBasicPane* pane_;
  XAnimationLayer* layer_;
  std::unique_ptr<EmbedRead> reader_;
  LONG defaultFontId_;
};

CTextEnvironment* GetCurrentTextEnvironment();
// The focus list (made by the first editable text box), or null.
CTextBoxList* GetCurrentFocusList();
// Installs a focus list (the one before is deleted); the environment's destructor deletes it.
void SetCurrentFocusList(std::unique_ptr<CTextBoxList> list);
