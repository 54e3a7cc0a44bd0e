// A hyperlink in a text ('link'): an invisible object that colours (and underlines) the
// characters after it and posts a command when they are clicked. The font applies its colour
// map to the next covered-count characters (-1: to the end of the text); a press on them in a
// text box starts a CTextHyperLinkTracker, which shows the pressed colours while the pointer
// stays on them and activates the link on a release there.
//   <<link { (226,158) } { (226,42) } 4 933101>>here   "here" in colour 158 (226 when not a
//                                                     link), 42 while pressed; posts 933101
// The pressed look lasts at least kPressedLookMs of the clock, whatever the release: a release
// sooner waits out the rest (without pumping messages) before the box is drawn again.
#pragma once
#include "platform/base/WinTypes.h"
#include "widgets/text/CTextColorMap.h"
#include "widgets/text/EmbedObj.h"

class CTextBox;
class XCmdTarget;

inline constexpr FourCharCode kHyperLinkTag = MakeFourCharCode('l', 'i', 'n', 'k');

// The pairs of a colour-map text into the map: "(1,2) (3,4)" maps glyph colour 1 to 2 and 3 to
// 4 (each number "%hd", its low byte); an empty text leaves the map empty; incomplete pairs are
// left out, and at most 255 pairs are kept.
void ParseColorMapText(const CTextBuffer& text, CTextColorMap& map);
// The map as its colour-map text.
void WriteColorMapText(const CTextColorMap& map, CTextBuffer& out);

class EmbedHyperLink : public EmbedObj {
 public:
  static constexpr DWORD kPressedLookMs = 133;

  // Empty, to be parsed.
  EmbedHyperLink();
  // Ready, kind 2, tag 'link', no press time; enabled when the normal map has pairs.
  EmbedHyperLink(DWORD command, XCmdTarget* target, LONG coveredCount, const CTextColorMap& normal,
                 const CTextColorMap& pressed, int underline);
  ~EmbedHyperLink() override;

  // Tag, the normal colour map (the link is enabled exactly when it has pairs), the pressed
  // one, the covered count ("%ld") and the command ("%u"); the target is the current text
  // environment's pane and the covered characters are underlined.
  void Parse(const CTextBuffer& field, LONG& position) override;
  // "{ normal } { pressed } count command".
  void Write(CTextBuffer& out) override;
  // Enabled: the pressed map while pressed, else the normal one; disabled: none.
  const CTextColorMap* GetColorMap() override;
  // Starts the link's tracker when enabled.
  void StartLinkTracker(CTextBox& box, EmbedRef& ref) override;

  // A disabled link changes nothing and answers its state. Pressing: state 1, the box drawn
  // again and its pane repainted at once; answers 0. Releasing: state 0; when a press time is
  // recorded the pressed look is held until kPressedLookMs have passed since it (a wait of
  // the platform that pumps no messages) and the time is cleared; then the box is drawn again
  // and repainted; answers 1. The same state again changes nothing.
  virtual int SetPressed(CTextBox* box, int pressed);
  // Posts the command to the target (nothing without one).
  virtual void Activate();
  virtual DWORD GetCommand() { return command_; }

  // The link is enabled exactly when the new normal map has pairs.
  void SetNormalColorMap(const CTextColorMap& map);
  void SetPressedColorMap(const CTextColorMap& map);
  // The clock time of the press (the tracker records it).
  void SetPressTime(DWORD time);
  bool HasPressTime() const { return hasPressTime_; }
  DWORD GetPressTime() const { return pressTime_; }

  // Whether caret index `index` of a text of `length` characters lies on the characters that
  // the link of the mark at `mark` covers: one past the mark up to covered + 1 past it, both
  // included; a negative count covers everything to the end of the text.
  static bool CoversIndex(LONG mark, LONG covered, LONG length, LONG index);

  bool IsPressed() const { return pressed_ != 0; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  XCmdTarget* GetTarget() const { return target_; }
  void SetTarget(XCmdTarget* target) { target_ = target; }
  const CTextColorMap& GetNormalColorMap() const { return normal_; }
  const CTextColorMap& GetPressedColorMap() const { return pressedMap_; }

 private:
  // The box drawn again (its text, then its border) and its pane repainted.
  static void ShowState(CTextBox* box);

  DWORD command_ = 0;
  SHORT pressed_ = 0;
  CTextColorMap normal_;
  CTextColorMap pressedMap_;
  XCmdTarget* target_ = nullptr;
  LONG enabled_ = 0;
  LONG underline_ = 0;
  DWORD pressTime_ = 0;
  bool hasPressTime_ = false;
};
