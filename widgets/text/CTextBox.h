// The laid-out rich-text box: a text shown in a bitmap font inside a frame, drawn into the pixel
// map of its own animation (CTextBoxAnimation) on an animation layer. Every caption, page text,
// tool tip, label and typed answer is one.
//
// Layout modes: 1 sized to the text (one line; a return does not break it), 2 a fixed width
// (the text wraps and the frame grows downwards), 3 a fixed frame (the text wraps inside the
// text rectangle and flows around placed objects). Justification: the low nibble is horizontal
// (1 left, 2 right, 4 centred, 8 spread), the high nibble vertical, fixed frames only (0x10
// top, 0x20 bottom, 0x40 centred, 0x80 spread); the first flag set of each nibble places, and
// 8 spreads the drawing whenever it is set. Stored flags get left and top when they have none.
//
// The frame is in the coordinates of the owner layer's pane; the text rectangle, the lines and
// the caret's arithmetic are relative to the frame's top-left (the empty text rectangle means
// the whole frame).
//
// Lifetime: a box holds fonts of the current font list, so it goes before the module's text
// environment, and it owns its animation, so it goes before the pane's layers (a module deletes
// its boxes in its OnClose, before the base class's). A box whose layer is deleted first lets
// go of its animation and caret and draws nothing more.
#pragma once
#include "framework/core/XRect.h"
#include "widgets/text/CLink.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextColorMap.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/CTextLineDesc.h"
#include "widgets/text/CTextSpriteAnimation.h"
#include "widgets/text/EmbedObj.h"
#include "widgets/text/FourCharCode.h"

#include <memory>
#include <vector>

class CCursor;
class CTextBoxAnimation;
class CTextBoxSettings;
class CTextFont;
class CTextScanner;
class XAnimationLayer;
class XEvent;
class XLayerPane;
class XPixelMap;

inline constexpr FourCharCode kAllTag = MakeFourCharCode('a', 'l', 'l', ' ');
inline constexpr FourCharCode kAnimTag = MakeFourCharCode('a', 'n', 'i', 'm');

class CTextBox : public CLink, private CTextSpriteHolder {
 public:
  // A placed object: a reference to a shared object at a point of the frame, with its flow
  // flag (1: the text flows around it).
  class PlacedEmbed : public EmbedRef {
   public:
    PlacedEmbed(const EmbedRef& ref, int flow) : EmbedRef(ref), flow_(flow) {}
    int GetFlow() const { return flow_; }

   private:
    int flow_;
  };

  // Layout modes.
  static constexpr BYTE kSizedToText = 1, kFixedWidth = 2, kFixedFrame = 3;
  // Justification flags.
  static constexpr BYTE kLeft = 0x01, kRight = 0x02, kCentred = 0x04, kSpread = 0x08;
  static constexpr BYTE kTop = 0x10, kBottom = 0x20, kMiddle = 0x40, kSpreadLines = 0x80;
  // A line spacing of this value takes the font's leading.
  static constexpr SHORT kFontLeading = 999;
  // A free run of placed objects narrower than this takes no text.
  static constexpr LONG kMinFreeRun = 7;
  // The largest width and height of a box's frame (and pixel map).
  static constexpr LONG kMaxSide = 4096;
  // Virtual keys the editing knows.
  static constexpr int kKeyBack = 8, kKeyReturn = 13, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38,
                       kKeyRight = 39, kKeyDown = 40;

  // An empty mode-1 box at the point. DefaultFontId stands for the current environment's
  // default font; no owner means the environment's layer.
  explicit CTextBox(const XPoint& at, LONG fontId = DefaultFontId, XAnimationLayer* owner = nullptr);
  // A mode-1 box holding a copy of the text.
  CTextBox(const XPoint& at, const CTextBuffer& text, LONG fontId = DefaultFontId,
           XAnimationLayer* owner = nullptr);
  // A mode-2 box of that width.
  CTextBox(const XPoint& at, LONG width, const CTextBuffer& text, LONG fontId = DefaultFontId,
           BYTE justification = 0, XAnimationLayer* owner = nullptr);
  // A mode-3 box; an editable one joins the focus list and takes the focus.
  CTextBox(const XRect& frame, LONG editable, const CTextBuffer& text, LONG fontId = DefaultFontId,
           BYTE justification = 0, const XRect& textRect = kEmptyRect, XAnimationLayer* owner = nullptr);
  // A box from a record: mode 3 with its frame when that is not empty, else at its origin
  // mode 1 (width -1) or mode 2.
  explicit CTextBox(const CTextBoxSettings& settings);
  // Deletes the animation, the placed objects, the colour map and the caret and leaves the
  // focus list. Touches no font.
  ~CTextBox() override;

  // Presses: the objects of the text first, then (inside the text rectangle) hyperlinks, then
  // the caret of an editable box. Answers 1 when handled. The point is in pane coordinates.
  virtual int OnMouseDown(const XEvent& event);
  // Editing keys of an editable box (where.x the character, where.y the virtual key); 0 for a
  // key it does not take.
  virtual int OnKey(const XEvent& event);
  virtual LONG GetCaret() { return caretIndex_; }
  // Clamped to the text; a change re-places the caret. Answers the caret index.
  virtual LONG SetCaret(LONG index);
  // The character index for a point relative to the frame; it sets the caret line too.
  virtual LONG CaretIndexAt(LONG x, LONG y);
  virtual void ShowCaret();
  virtual void HideCaret();
  // With the flag, a caret at the end of a line that ends in a blank stays on the stored
  // caret line (a click); without it, it goes to the next line (keys).
  virtual void PlaceCaret(int flag);
  virtual void DrawBorder();
  virtual void DrawBackground(int flag);
  // Moves the first shown line by delta, clamped to 0 .. the line count; answers 1 when it
  // changed (and the box was drawn again).
  virtual int ScrollLines(LONG delta);
  // Callers that change the text call Relayout.
  virtual CTextBuffer& GetText() { return text_; }
  const CTextBuffer& GetText() const { return text_; }

  // Layout (line breaking into the line list), for a height limit (-1: none) and a width.
  void Layout(LONG heightLimit, LONG width);
  // The horizontal room of a line between the placed objects: false when there is none (the
  // longest free run is narrower than 7 columns).
  bool AvailableSpan(LONG baseline, LONG ascent, LONG descent, LONG& left, LONG& right);
  void AlignLines();
  void FinishLayout(LONG height, LONG width);
  void ClampTextRect();
  // Makes the animation (or sizes it to the frame) and draws everything.
  void Update();
  // Lays out again by mode and draws; with updatePane the pane repaints at once.
  void Relayout(int redraw, int updatePane);
  void SetFont(LONG fontId);
  // Stores the flags (left and top by default) and aligns the lines again without breaking
  // them, unless unchanged or mode 1.
  void SetJustification(BYTE flags);
  void SetColorMap(const CTextColorMap& map);
  // Places an object at a point (relative to the frame) for the text to flow around (with
  // flow 1) at the next layout: ready ordinary objects, fixed frames only. 1 when placed.
  int AddPlacedEmbed(const EmbedRef& ref, const XPoint& at, LONG key, int flow);

  // Drawing into the animation's pixel map.
  void DrawLines();
  LONG VerticalSlack();
  void DrawEmbedAnims(FourCharCode tag, int placed);
  // The font's target set to the box's map, then the lines (over what the map holds: a
  // hyperlink's new colours), and the animation damaged for its own drawing.
  void Redraw();
  static void FillRect(XPixelMap& map, const XRect& rect, BYTE colour);

  // Moves the frame's top-left corner to the point (pane coordinates), with the animation,
  // the caret and the objects shown by their own animations.
  void MoveTo(const XPoint& at);
  // A new frame: moved to its top-left corner (as MoveTo), then its size, the animation's with
  // it; Relayout shows it (a fixed frame keeps it; the other modes size it again from their
  // text).
  void SetFrame(const XRect& frame);
  void Show();
  void Hide();
  void BringToFront();
  void BringEmbedsToFront(int placed);
  // Called by the focus list.
  void Focus();
  void Unfocus();
  XLayerPane* GetPane() const;
  void UpdatePane();
  void GetSettings(CTextBoxSettings& out) const;

  const XRect& GetFrame() const { return frame_; }
  const XRect& GetTextRect() const { return textRect_; }
  void SetTextRect(const XRect& rect) { textRect_ = rect; }
  BYTE GetMode() const { return mode_; }
  BYTE GetJustification() const { return justification_; }
  CTextFont* GetFont() const { return font_; }
  bool IsEditable() const { return editable_ != 0; }
  bool IsFocused() const { return focused_ != 0; }
  bool IsCaretShown() const { return caretShown_ != 0; }
  LONG GetCaretLine() const { return caretLine_; }
  LONG GetFirstLine() const { return firstLine_; }
  SHORT GetLineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(SHORT spacing) { lineSpacing_ = spacing; }
  SHORT GetCharSpacing() const { return charSpacing_; }
  void SetCharSpacing(SHORT spacing) { charSpacing_ = spacing; }
  BYTE GetBackColour() const { return backColour_; }
  void SetBackColour(BYTE colour) { backColour_ = colour; }
  BYTE GetBorderColour() const { return borderColour_; }
  SHORT GetBorderWidth() const { return borderWidth_; }
  void SetBorder(BYTE colour, SHORT width) {
    borderColour_ = colour;
    borderWidth_ = width > 0 ? width : 0;
  }
  LONG GetBackSpriteId() const { return backSpriteId_; }
  void SetBackSprite(LONG id, const XPoint& at) {
    backSpriteId_ = id;
    backAt_ = at;
  }
  const CTextColorMap* GetColorMap() const { return colorMap_.get(); }
  XAnimationLayer* GetOwner() const { return owner_; }
  const CTextLineDescList& GetLines() const { return lines_; }
  EmbedList& GetPlacedEmbeds() { return placed_; }
  CTextBoxAnimation* GetAnimation() const { return animation_.get(); }
  CCursor* GetCursor() const { return caret_.get(); }
  // The layer deleted the animation first: the box draws nothing and takes no keys any more.
  bool IsDetached() const { return detached_; }

  // The stored form of justification flags: 1 added to a zero low nibble, then 16 to a value
  // below 16.
  static BYTE StoredJustification(BYTE flags);

 private:
  struct LineBreaker;

  void Init();
  // The current environment's default font id, else DefaultFontId.
  static LONG EnvironmentFontId();
  void TakeFont(LONG fontId, bool replaceDefault);
  void TakeOwner(XAnimationLayer* owner);
  void JoinFocusList();
  void LayOutByMode();
  // The font's target: the animation's map, with the frame's top-left as origin.
  bool TargetAnimationMap();
  // Background (with flag), objects, lines and the animation's damage, in place.
  void RedrawInPlace(int background);
  // The text rectangle to lay out in: the whole frame for the empty rectangle, right 0 taken
  // as the width.
  XRect LayoutTextRect(LONG width) const;
  LONG FindCaretLine(int flag, CTextLineDesc** found);
  // The caret's line in the ink colour (through the box's colour map, else the font's style).
  void DrawCaretLine(LONG height);
  // The lines of modes 2 and 3 from the first shown one, placed by the vertical flags.
  void DrawLaidOutLines();
  int StartLinkTracking(LONG index);
  int InsertCharacter(char c);
  // The animation's layer deleted it first (CTextSpriteHolder).
  void OnTextSpriteDeleted(CTextSpriteAnimation* sprite) override;

  CTextBuffer text_;
  XRect frame_;
  XRect textRect_;
  BYTE mode_ = kSizedToText;
  std::unique_ptr<CTextColorMap> colorMap_;
  CTextFont* font_ = nullptr;
  CTextBuffer oneChar_;
  LONG editable_ = 0;
  SHORT lineSpacing_ = kFontLeading;
  SHORT charSpacing_ = 1;
  BYTE justification_ = 0;
  BYTE backColour_ = 0;
  BYTE borderColour_ = 0;
  SHORT borderWidth_ = 0;
  LONG backSpriteId_ = -1;
  XPoint backAt_;
  XAnimationLayer* owner_ = nullptr;
  std::unique_ptr<CTextScanner> scanner_;
  CTextLineDescList lines_;
  EmbedList placed_;
  std::unique_ptr<CCursor> caret_;
  LONG focused_ = 0;
  LONG caretShown_ = 1;
  LONG caretIndex_ = 0;
  LONG caretLine_ = 1;
  SHORT firstLine_ = 0;
  std::vector<BYTE> occupancy_;
  // The rectangle of the last layout (the text rectangle, or the whole width while the box
  // has none yet).
  XRect layoutRect_;
  // Owned by its layer too, which may delete it first and tell the box (OnTextSpriteDeleted);
  // the box deletes it otherwise.
  std::unique_ptr<CTextBoxAnimation> animation_;
  bool detached_ = false;
};
